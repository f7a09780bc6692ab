// The player's reporter inside Python: error() throws its message, to be
// raised as a Python exception; a warning goes to standard error as the
// player prints it (only live playback warns this way, and the module does
// not play live).
#include <cstdarg>
#include <cstdio>
#include <string>

#include "player_error.h"
#include "player_message.h"

namespace player {

namespace {

std::string formatted(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace

void error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    zoverar_python::PlayerMessage message{formatted(format, args)};
    va_end(args);
    throw message;
}

void warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The progress line of a long write stands on standard error when it is a
// terminal; a message raised in Python needs no line of its own there.
void setBeforeMessage(void (*)()) {}

}  // namespace player

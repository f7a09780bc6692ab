// The player's error() for the fuzz targets: formats the message as the
// player does and throws it instead of ending the process.
#include <cstdarg>
#include <cstdio>

#include "fatal_message.h"
#include "player_error.h"

namespace player {

void error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    FatalMessage message;
    message.text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    std::vsnprintf(message.text.data(), message.text.size() + 1, format, again);
    va_end(again);
    throw message;
}

// No progress line is drawn here, so there is none to clear first.
void setBeforeMessage(void (*)()) {}

}  // namespace player

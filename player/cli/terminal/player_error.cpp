// The player's reporter of messages and warnings.
#include "player_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace player {

namespace {
// Writes messages and warnings as single lines on standard error, first running a hook, if one is
// set, that can clear the terminal line.
void (*beforeMessage)() = nullptr;
}

void setBeforeMessage(void (*hook)()) { beforeMessage = hook; }

void error(const char* format, ...) {
    if (beforeMessage != nullptr) beforeMessage();
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    // exit() does not unwind the stack: the destructors of the callers' local objects do not run.
    std::exit(1);
}

void warn(const char* format, ...) {
    if (beforeMessage != nullptr) beforeMessage();
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace player

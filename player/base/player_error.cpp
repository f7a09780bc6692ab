// The player's reporter of messages and warnings.
#include "player_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace player {

namespace {
void (*beforeMessage)() = nullptr;
}

void setBeforeMessage(void (*hook)()) { beforeMessage = hook; }

namespace {

// One message on a line of its own on standard error.
void report(const char* format, std::va_list args) {
    if (beforeMessage != nullptr) beforeMessage();
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

}  // namespace

void error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    report(format, args);
    va_end(args);
    std::exit(1);
}

void warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    report(format, args);
    va_end(args);
}

}  // namespace player

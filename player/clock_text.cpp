// Frame times as people read them.
#include "clock_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "timing.h"

namespace player {

namespace {

// Rounds half away from zero, so that a time and its negation read alike.
long long roundedMagnitude(double value) { return std::llround(std::fabs(value)); }

}  // namespace

std::string clockText(int32_t frames, double rate) {
    // Rounded before it is split into fields, so that a carry reaches them all: 59.9996 seconds
    // become 60000 ms and read 0:01:00.000.
    const long long ms = roundedMagnitude(frames * 1000.0 / rate);
    char text[32];
    // A time just before 0 that rounds to 0 ms gets no sign.
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", frames < 0 && ms != 0 ? "-" : "",
                  ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string fileClockText(int32_t frames) {
    // Drops the part of a millisecond, where fileMillisecondsText rounds it: 43 frames read
    // 0:00.000 here but give 1 there.
    const long long ms = std::llabs(static_cast<long long>(frames / framesPerMillisecond));
    const char* sign = frames / framesPerMillisecond < 0 ? "-" : "";
    const long long minutes = ms / 60000;
    char text[40];
    if (minutes >= 60)
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", sign, minutes / 60, minutes % 60,
                      ms / 1000 % 60, ms % 1000);
    else
        std::snprintf(text, sizeof text, "%s%lld:%02lld.%03lld", sign, minutes, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string fileMillisecondsText(int32_t frames) {
    // The sign is put back after rounding: -22 frames, half a millisecond, give -1, and -21 give
    // 0.
    const long long ms = roundedMagnitude(static_cast<double>(frames) / framesPerMillisecond);
    return std::to_string(frames < 0 && ms != 0 ? -ms : ms);
}

}  // namespace player

// The player's time base and its clock texts.
#include "session_time.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace player {

namespace {

// Rounds half away from zero, so that a time and its negation read alike.
long long roundedMagnitude(double value) { return std::llround(std::fabs(value)); }

}  // namespace

std::string formatClock(bool negative, int64_t units, ClockForm form) {
    long long scale = 1;
    for (int i = 0; i < form.decimals; ++i) scale *= 10;
    // The sign of `units` is dropped here, so a "-" appears only when the caller passes
    // `negative`.
    const long long magnitude = units < 0 ? -static_cast<long long>(units) : static_cast<long long>(units);
    const long long seconds = magnitude / scale;
    const char* sign = negative ? "-" : "";
    char text[64];
    // Without hours the minutes are not wrapped at 60: 3661 seconds read "61:01", and "1:01:01"
    // with hours.
    if (form.hours)
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", sign, seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else if (form.minuteDigits >= 2)
        std::snprintf(text, sizeof text, "%s%02lld:%02lld", sign, seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%s%lld:%02lld", sign, seconds / 60, seconds % 60);
    std::string reading = text;
    if (form.decimals > 0) {
        const std::string fraction = std::to_string(magnitude % scale);
        // The remainder is below `scale`, so it has at most `decimals` digits and the padding
        // count cannot go negative: 7 with three decimals becomes "007".
        reading += "." + std::string(static_cast<std::size_t>(form.decimals) - fraction.size(), '0') + fraction;
    }
    return reading;
}

std::string clockText(int32_t frames, double rate) {
    const long long ms = roundedMagnitude(frames * 1000.0 / rate);
    // A time that rounds to zero gets no "-": -10 frames at a rate of 44100 are 0.23 ms and read
    // "0:00:00.000".
    return formatClock(frames < 0 && ms != 0, ms, {.decimals = 3, .hours = true});
}

std::string fileClockText(int32_t frames) {
    const int32_t ms = fileMilliseconds(frames);
    const long long magnitude = std::llabs(static_cast<long long>(ms));
    return formatClock(ms < 0, magnitude, {.decimals = 3, .hours = magnitude / 60000 >= 60});
}

std::string fileMillisecondsText(int32_t frames) {
    // Rounds where fileClockText() truncates, so 43 frames give "1" here but "0:00.000" there.
    const long long ms = roundedMagnitude(static_cast<double>(frames) / framesPerMillisecond);
    return std::to_string(frames < 0 && ms != 0 ? -ms : ms);
}

}  // namespace player

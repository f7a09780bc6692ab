// The loudness guard: a warning before a session that will wrap around.
#include "loudness_guard.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "timing.h"

namespace player {

namespace {

// A frame time as the session file counts it (44 frames to a millisecond):
// m:ss.mmm, or h:mm:ss.mmm from an hour on, so that the line it comes from
// can be found.
void printFileTime(std::FILE* to, int32_t frames) {
    const int64_t ms = frames / framesPerMillisecond;
    const auto seconds = static_cast<long long>(ms / 1000 % 60);
    const auto minutes = static_cast<long long>(ms / 60000);
    const auto millis = static_cast<long long>(ms % 1000);
    if (minutes >= 60)
        std::fprintf(to, "%lld:%02lld:%02lld.%03lld", minutes / 60, minutes % 60, seconds, millis);
    else
        std::fprintf(to, "%lld:%02lld.%03lld", minutes, seconds, millis);
}

}  // namespace

void warnIfTooLoud(const SessionPeak& peak) {
    if (peak.level <= 1.0) return;

    // Whole percent, unless that would read as a harmless 100 %.
    const double percent = peak.level * 100.0;
    const int decimals = std::round(percent) > 100.0 ? 0 : 2;
    std::fprintf(stderr, "Warning: channels add up to %.*f %% of full scale at ", decimals, percent);
    printFileTime(stderr, peak.time);
    std::fprintf(stderr, "; louder than 100 %% wraps around into noise\n");
}

}  // namespace player

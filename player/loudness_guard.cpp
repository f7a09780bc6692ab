// The loudness guard: a warning before a session that will wrap around.
#include "loudness_guard.h"

#include <cmath>
#include <cstdio>

#include "session_time.h"

namespace player {

void warnIfTooLoud(const SessionPeak& peak) {
    if (peak.level <= 1.0) return;

    // Whole percent, unless that would read as a harmless 100 %.
    const double percent = peak.level * 100.0;
    const int decimals = std::round(percent) > 100.0 ? 0 : 2;
    // The times as the session file counts them, so that the lines can be
    // found. Where a slide climbs past full scale before its peak, the
    // moment the wrapping starts is the one to know.
    if (peak.overFrom == peak.time)
        std::fprintf(stderr, "Warning: channels add up to %.*f %% of full scale at %s; ", decimals, percent,
                     fileClockText(peak.time).c_str());
    else
        std::fprintf(stderr, "Warning: channels add up to more than 100 %% of full scale from %s and to %.*f %% at %s; ",
                     fileClockText(peak.overFrom).c_str(), decimals, percent, fileClockText(peak.time).c_str());
    std::fprintf(stderr, "louder than 100 %% wraps around into noise\n");
}

}  // namespace player

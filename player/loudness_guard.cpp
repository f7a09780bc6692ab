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
    // The time as the session file counts it, so that the line can be found.
    std::fprintf(stderr, "Warning: channels add up to %.*f %% of full scale at %s; ", decimals, percent,
                 fileClockText(peak.time).c_str());
    std::fprintf(stderr, "louder than 100 %% wraps around into noise\n");
}

}  // namespace player

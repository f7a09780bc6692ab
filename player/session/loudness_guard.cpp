// The loudness guard: a warning before a session that will wrap around.
#include "loudness_guard.h"

#include <cmath>
#include <cstdio>

#include "session_time.h"

namespace player {

namespace {

std::string percentText(double percent, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, percent);
    return text;
}

}  // namespace

std::string loudnessWarning(const SessionPeak& peak) {
    if (peak.level <= 1.0) return {};

    // Whole percent, unless that would read as a harmless 100 %.
    const double percent = peak.level * 100.0;
    const int decimals = std::round(percent) > 100.0 ? 0 : 2;
    // The times as the session file counts them, so that the lines can be
    // found. Where a slide climbs past full scale before its peak, the
    // moment the wrapping starts is the one to know.
    std::string warning;
    if (peak.overFrom == peak.time)
        warning = "Warning: channels add up to " + percentText(percent, decimals) + " % of full scale at " +
                  fileClockText(peak.time) + "; ";
    else
        warning = "Warning: channels add up to more than 100 % of full scale from " + fileClockText(peak.overFrom) +
                  " and to " + percentText(percent, decimals) + " % at " + fileClockText(peak.time) + "; ";
    return warning + "louder than 100 % wraps around into noise";
}

}  // namespace player

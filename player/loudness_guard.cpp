// The loudness guard: a warning before a session that will wrap around.
#include "loudness_guard.h"

#include <cmath>
#include <cstdint>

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

void warnIfTooLoud(tono_ctx* ctx) {
    tono_schedule_view* view = tono_view(ctx);
    int32_t time = 0;
    const double peak = tono_view_peak(view, &time);
    tono_view_free(view);
    if (peak <= 1.0) return;

    // Whole percent, unless that would read as a harmless 100 %.
    const double percent = peak * 100.0;
    const int decimals = std::round(percent) > 100.0 ? 0 : 2;
    std::fprintf(stderr, "Warning: channels add up to %.*f %% of full scale at ", decimals, percent);
    printFileTime(stderr, time);
    std::fprintf(stderr, "; louder than 100 %% wraps around into noise\n");
}

}  // namespace player

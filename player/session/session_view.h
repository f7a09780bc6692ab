// A snapshot of the loaded schedule, taken through the library's read-only
// view, for the listing, the plot and the loudness guard.
#pragma once

#include <cstdint>
#include <memory>

#include "zoverar.h"

namespace player {

struct ViewRelease {
    void operator()(tono_schedule_view* view) const { tono_view_free(view); }
};

// Owns a view of the schedule and frees it with the library's call.
using SessionView = std::unique_ptr<tono_schedule_view, ViewRelease>;

inline SessionView takeView(tono_ctx* ctx) { return SessionView(tono_view(ctx)); }

// The loudest sum of all channels' amplitudes that a schedule reaches, as a
// fraction of full scale, and the first frame at which it is reached; and
// the first frame at which the sum goes above full scale (the time of the
// peak when it never does).
struct SessionPeak {
    double level = 0;
    int32_t time = 0;
    int32_t overFrom = 0;
};

inline SessionPeak peakOf(const tono_schedule_view& view) {
    SessionPeak peak;
    peak.level = tono_view_peak(&view, &peak.time);
    if (tono_view_first_over(&view, 1.0, &peak.overFrom) == 0) peak.overFrom = peak.time;
    return peak;
}

}  // namespace player

// A snapshot of the loaded schedule, taken through the library's read-only
// view, for the listing and the plot.
#pragma once

#include <memory>

#include "zoverar.h"

namespace player {

struct ViewRelease {
    void operator()(tono_schedule_view* view) const { tono_view_free(view); }
};

// Owns a view of the schedule and frees it with the library's call.
using SessionView = std::unique_ptr<tono_schedule_view, ViewRelease>;

inline SessionView takeView(tono_ctx* ctx) { return SessionView(tono_view(ctx)); }

}  // namespace player

// "--plot" in a player built without its drawing library: a clear refusal.
#include "player_error.h"
#include "session_plot.h"

namespace player {

void checkPlotFile(const char*) { error("Can't plot: this tono-run was built without cairo"); }

void plotSession(const tono_schedule_view&, int32_t, const char*, const char*) {
    error("Can't plot: this tono-run was built without cairo");
}

}  // namespace player

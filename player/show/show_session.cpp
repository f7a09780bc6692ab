// "--list" and "--plot": showing the loaded session.
#include "show_session.h"

#include <cstdio>

#include "session_list.h"
#include "session_plot.h"

namespace player {

// Hands the caller's view to the table and then the plot, each by its own choice, so both, one or
// neither may run.
void showSession(const tono_schedule_view& view, const SessionPeak& peak, const ShowChoice& show, int32_t endFrames,
                 std::FILE* listing) {
    if (show.list) listSession(view, peak, endFrames, listing);
    // Drawn last because a plot failure ends the process.
    if (show.plotFile != nullptr) plotSession(view, endFrames, show.sessionName, show.plotFile);
}

}  // namespace player

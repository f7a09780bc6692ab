// "--list" and "--plot": showing the loaded session.
#include "show_session.h"

#include <cstdio>

#include "session_list.h"
#include "session_plot.h"
#include "session_view.h"

namespace player {

// Takes one view of the schedule and passes it to the table, then the plot, so both show the same
// state.
void showSession(tono_ctx* ctx, const Arguments& args, int32_t endFrames, std::FILE* listing) {
    // Must stay alive through both calls below, which read through it.
    const SessionView view = takeView(ctx);
    if (args.list) listSession(*view, endFrames, listing);
    if (args.plotFile != nullptr) plotSession(*view, endFrames, args.fileName, args.plotFile);
}

}  // namespace player

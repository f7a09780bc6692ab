// "--list" and "--plot": showing the loaded session.
#include "show_session.h"

#include <cstdio>

#include "session_list.h"
#include "session_plot.h"

namespace player {

void showSession(const tono_schedule_view& view, const SessionPeak& peak, const Arguments& args, int32_t endFrames,
                 std::FILE* listing) {
    if (args.list) listSession(view, peak, endFrames, listing);
    if (args.plotFile != nullptr) plotSession(view, endFrames, args.fileName, args.plotFile);
}

}  // namespace player

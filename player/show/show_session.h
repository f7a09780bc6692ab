// "--list" and "--plot": showing the loaded session instead of, or before,
// rendering it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "session_view.h"
#include "zoverar.h"

namespace player {

// How a run shows its session: whether it lists it, the plot file it draws
// (null for none), and the session file's name, the plot's title.
struct ShowChoice {
    bool list = false;
    const char* plotFile = nullptr;
    const char* sessionName = nullptr;
};

// Lists the schedule's `view`, whose loudest moment is `peak`, on `listing`
// (standard output, unless the WAV stream goes there) and draws it into the
// plot file, as `show` asks. `endFrames` is the session's end. Every
// failure is fatal.
void showSession(const tono_schedule_view& view, const SessionPeak& peak, const ShowChoice& show, int32_t endFrames,
                 std::FILE* listing = stdout);

}  // namespace player

// "--list" and "--plot": showing the loaded session instead of, or before,
// rendering it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "arguments.h"
#include "session_view.h"
#include "zoverar.h"

namespace player {

// Lists the schedule's `view`, whose loudest moment is `peak`, on `listing`
// (standard output, unless the WAV stream goes there) and draws it into the
// plot file, as the arguments ask. `endFrames` is the session's end. Every
// failure is fatal.
void showSession(const tono_schedule_view& view, const SessionPeak& peak, const Arguments& args, int32_t endFrames,
                 std::FILE* listing = stdout);

}  // namespace player

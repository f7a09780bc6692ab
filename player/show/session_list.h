// "--list": the loaded schedule as a table on standard output.
#pragma once

#include <cstdint>
#include <cstdio>

#include "session_view.h"
#include "zoverar.h"

namespace player {

// Writes, channel by channel in ascending order, one line per scheduled
// voice: its start on the real clock and in file milliseconds, then carrier,
// beat, left and right tone in Hz and amplitude in %, or "silence"; "slides"
// ends the line of a voice that moves linearly into the next. Then the
// session's length, `endFrames`, and the loudest sum of all channels, `peak`.
void listSession(const tono_schedule_view& view, const SessionPeak& peak, int32_t endFrames, std::FILE* out);

}  // namespace player

// "--list" and "--plot": showing the loaded session instead of, or before,
// rendering it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "arguments.h"
#include "zoverar.h"

namespace player {

// Takes one view of the schedule and, as the arguments ask, lists it on
// `listing` (standard output, unless the WAV stream goes there) and draws it
// into the plot file. `endFrames` is the session's end. Every failure is
// fatal.
void showSession(tono_ctx* ctx, const Arguments& args, int32_t endFrames, std::FILE* listing = stdout);

}  // namespace player

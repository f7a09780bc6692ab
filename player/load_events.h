// Loading an event file into an engine context.
#pragma once

#include <cstdint>
#include <cstdio>

#include "clamp_warnings.h"
#include "cut_warnings.h"
#include "zoverar.h"

namespace player {

// Reads the event file ("-" for standard input) line by line: echoes
// comments, skips empty lines, echoes every event line on `echo` (nothing
// is echoed when it is null) and hands it to the engine. Every accepted
// event is noted in `cuts` and in `clamps` when they are given. Returns the latest frame time
// of all accepted events, never below 0. Every problem is fatal.
int32_t loadEvents(tono_ctx* ctx, const char* fileName, std::FILE* echo = stdout, CutWarnings* cuts = nullptr,
                   ClampWarnings* clamps = nullptr);

}  // namespace player

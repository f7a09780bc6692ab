// Loading an event file into an engine context, as the player does: the
// echo printed as it is read, every refusal fatal with its message.
#pragma once

#include <cstdint>
#include <cstdio>

#include "clamp_warnings.h"
#include "cut_warnings.h"
#include "session_load.h"
#include "zoverar.h"

namespace player {

// Loads the event file ("-" for standard input), with its recordings from
// beside it, echoing on `echo` (nothing is echoed when it is null). A file
// that cannot be opened or read, and a refused line, is fatal, with the
// player's message; under no echo, the refused line follows its message.
SessionOutcome loadEventFile(tono_ctx* ctx, const char* fileName, std::FILE* echo);

// The same, with the lines that never sound noted in `cuts` and those that
// play otherwise in `clamps` when they are given. Returns the latest frame
// time of all accepted events, never below 0.
int32_t loadEvents(tono_ctx* ctx, const char* fileName, std::FILE* echo = stdout, CutWarnings* cuts = nullptr,
                   ClampWarnings* clamps = nullptr);

}  // namespace player

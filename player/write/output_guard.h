// Refusals before anything is written: an output that would destroy the
// session file, and binary sound poured into a terminal.
#pragma once

#include "arguments.h"

namespace player {

// Ends the run with a message, before the session is read or anything is
// written, when the WAV file (or the plot file) that the arguments ask for
// is the session file itself (also when the session comes from standard
// input redirected from it), or when the WAV data would go into a terminal
// (standard output, or a named terminal device). Otherwise returns.
void refuseUnsafeOutput(const Arguments& args);

}  // namespace player

// Refusals before anything is written: an output that would destroy the
// session file, and binary sound poured into a terminal.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace player {

// Ends the run with a message, before the session is read or anything is
// written, when the WAV file (or the plot file) that the arguments ask for
// is the session file itself (also when the session comes from standard
// input redirected from it), or when the WAV data would go into a terminal
// (standard output, or a named terminal device). Otherwise returns.
// The same when the sound file and the plot file are one, by any name or
// link.
void refuseUnsafeOutput(const Arguments& args);

// Ends the run with a message, before anything is written, when the sound
// file or the plot file is one of the recordings the session plays (by any
// name or link); `names` are the recordings as the session names them and
// `paths` where each leads, in the same order. Otherwise returns.
void refuseOutputOverRecordings(const Arguments& args, const std::vector<std::string>& names,
                                const std::vector<std::string>& paths);

}  // namespace player

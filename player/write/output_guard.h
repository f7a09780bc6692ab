// Refusals before anything is written: an output that would destroy the
// session file, and binary sound poured into a terminal.
#pragma once

#include <string>
#include <vector>

namespace player {

// The files of a run: the session it reads ("-" for standard input), the
// sound file it writes (null for none; "-" for standard output) and the
// plot file it draws (null for none).
struct RunFiles {
    const char* session = nullptr;
    const char* output = nullptr;
    const char* plot = nullptr;
};

// Ends the run with a message, before the session is read or anything is
// written, when the WAV file (or the plot file) of the run is the session
// file itself (also when the session comes from standard input redirected
// from it), or when the WAV data would go into a terminal (standard output,
// or a named terminal device). Otherwise returns.
// The same when the sound file and the plot file are one, by any name or
// link.
void refuseUnsafeOutput(const RunFiles& files);

// Ends the run with a message, before anything is written, when the sound
// file or the plot file is one of the recordings the session plays (by any
// name or link); `names` are the recordings as the session names them and
// `paths` where each leads, in the same order. Otherwise returns.
void refuseOutputOverRecordings(const RunFiles& files, const std::vector<std::string>& names,
                                const std::vector<std::string>& paths);

}  // namespace player

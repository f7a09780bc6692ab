// The recordings a session names: each file decoded once, however many
// events and channels name it, and given to the engine context under the
// name the session writes.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "zoverar.h"

namespace player {

// The recording's name in a spec text, when the text is a recording's:
// what stands before its last "/" ends in .wav, .flac, .ogg, .opus or .mp3,
// in any case.
std::optional<std::string> recordingName(std::string_view spec);

// Where a recording's name leads: an absolute name as it is, a relative one
// from the session file's folder, or from the working directory for a
// session read from standard input ("-").
std::string recordingPath(const std::string& name, const char* sessionName);

// Gives one context the recordings its session names. The decoded frames
// are kept for the whole process, since the context reads them until it is
// released.
class RecordingBeds {
public:
    RecordingBeds(tono_ctx* ctx, const char* sessionName) : ctx_(ctx), sessionName_(sessionName) {}

    // Before the event's spec goes to the engine: when it names a recording
    // that the context does not have yet, decodes the file (or finds it
    // decoded) and gives it to the context. Every problem is fatal, with
    // `line` in its message.
    void prepare(const std::string& spec, const std::string& line);

private:
    tono_ctx* ctx_;
    const char* sessionName_;
    std::set<std::string, std::less<>> given_;
};

}  // namespace player

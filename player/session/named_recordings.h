// The recordings a session names: each given to the engine context once,
// however many events and channels name it, under the name the session
// writes.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session_load.h"
#include "zoverar.h"

namespace player {

// The recording's name in a spec text, when the text is a recording's, as
// the engine reads it: what stands before its last "/" ends in .wav, .flac,
// .ogg, .opus or .mp3, in any case.
std::optional<std::string> recordingName(const std::string& spec);

// For an event line whose spec the engine refused: the refusal to give
// instead when what follows the line's time names a recording whose path
// holds blanks ("1 0 my rain.wav/50", whose spec reads "my"), which would
// otherwise be told that its spec matches no kind; else nothing.
std::optional<std::string> blankPathRefusal(const std::string& line);

// Gives one context the recordings its session names, as a supplier gives
// them.
class RecordingBeds {
public:
    RecordingBeds(tono_ctx* ctx, const RecordingSupplier& supplier) : ctx_(ctx), supplier_(supplier) {}

    // Before the event's spec goes to the engine: when it names a recording
    // that the context does not have yet, has the supplier give it and gives
    // it to the context. Returns the refusal's message (with `line` in it)
    // when that fails, else nothing.
    std::optional<std::string> prepare(const std::string& spec, const std::string& line);

    // The names given so far, in the order first named.
    const std::vector<std::string>& names() const { return names_; }

private:
    tono_ctx* ctx_;
    const RecordingSupplier& supplier_;
    std::set<std::string, std::less<>> given_;
    std::vector<std::string> names_;
};

}  // namespace player

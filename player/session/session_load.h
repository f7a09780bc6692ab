// Loading a session into an engine context, with the outcome as values: what
// was refused and on which line, the warnings, the loudness finding and the
// latest time and the session's end. Nothing is printed and nothing ends the process, so that any
// front end can show the outcome its own way; the player prints it.
#pragma once

#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "clamp_warnings.h"
#include "cut_warnings.h"
#include "line_warning.h"
#include "session_time.h"
#include "session_view.h"
#include "zoverar.h"

namespace player {

// A recording's frames, as a front end supplies them: `channels` (1 or 2)
// interleaved 16-bit samples a frame at the session's rate, kept alive for as
// long as the context is; or, when `refusal` is not empty, why it has none.
struct SuppliedRecording {
    const int16_t* samples = nullptr;
    int32_t frames = 0;
    int channels = 0;
    std::string refusal;  // the whole message, the line included
};

// Gives the recording that an event line names, by the name the session
// writes; `line` is the event line, for the refusal's text.
using RecordingSupplier = std::function<SuppliedRecording(const std::string& name, const std::string& line)>;

// Takes each echo line as it is read, line feed included: comments as they
// stand, event lines in the echo's columns.
using EchoSink = std::function<void(std::string_view text)>;

struct SessionLoadOptions {
    EchoSink echo;                   // none: nothing is echoed
    RecordingSupplier recordings;    // none: a session naming one is refused
    bool noteCuts = true;            // work out the lines that never sound
    bool noteClamps = true;          // ask the engine about held values
    bool findLoudness = true;        // find the schedule's peak at the end
};

enum class LoadEnd {
    whole,       // every line was loaded
    refused,     // a line was refused: see refusal
    readFailed,  // the source failed before its end
};

// Why a session was refused. `message` is the text the player prints first;
// `number` (1 for the first line) and `text` (without its line feed) are the
// refused line's. `unplaced` is true where the message does not say where
// the line stands: where the echo does not show it either, the player prints
// "line N: text" after the message.
struct Refusal {
    std::string message;
    int64_t number = 0;
    std::string text;
    bool unplaced = false;
};

struct SessionOutcome {
    LoadEnd end = LoadEnd::whole;
    Refusal refusal;
    // The latest frame time of all accepted events, never below 0.
    int32_t latest = 0;
    // The frame at which the sequence ends, `endMargin` after the latest
    // event: the length of what is played, written or drawn. Event times are
    // kept far enough from the top of the range for it.
    int32_t endTime = endMargin;
    // Every accepted line that a later one cut away, and every line that
    // plays otherwise than it reads.
    CutWarnings cuts;
    ClampWarnings clamps;
    // The loudest the loaded schedule gets, once loading ended whole.
    SessionPeak peak;
    // The recordings the session names, each once, in the order first named.
    std::vector<std::string> recordings;
};

// Loads the session that `source` holds (UTF-8 with or without its mark, or
// UTF-16 with its mark; any line ends) into `ctx`, whose clock stands at 0:
// comments are echoed, empty lines skipped, and every event line echoed and
// handed to the engine, up to the first refused line.
SessionOutcome loadSession(tono_ctx* ctx, std::streambuf* source, const SessionLoadOptions& options);

// The same for a session held in memory.
SessionOutcome loadSession(tono_ctx* ctx, std::string_view bytes, const SessionLoadOptions& options);

// Every warning of a session loaded whole, in the order the player prints
// them: the lines that never sound, those that play otherwise than they
// read, and the loudness.
std::vector<LineWarning> sessionWarnings(const SessionOutcome& outcome);

// The refusal as the player prints it: the message, and where `echoed` is
// false and the message does not place the line, the line's number and text
// on a line of their own.
std::string refusalText(const Refusal& refusal, bool echoed);

}  // namespace player

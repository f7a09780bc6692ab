// Ending a stream within a time bound, whatever state the host API is in.
#pragma once

#include <portaudio.h>

#include <chrono>

namespace out_portaudio {

// How long a caller waits for a stream to end before giving it up: an abort
// has only the host API's thread to wait for; a stop also waits for the
// buffers handed to the device to play, whatever latency the host chose.
inline constexpr std::chrono::seconds abortBound{2};
inline constexpr std::chrono::seconds stopBound{5};

struct TeardownOutcome {
    bool finished = false;        // every step ran; otherwise one is still running
    bool closed = false;          // the stream is closed and its handle invalid
    const char* stage = nullptr;  // the first failing stage, or the one still running
    PaError code = paNoError;     // its code; paTimedOut for a step still running
};

// How the stream's sound ends: once the buffers handed to the device have
// played (Pa_StopStream), or at once, the rest discarded (Pa_AbortStream).
enum class Ending { drain, discard };

// Stops or aborts `stream` and closes it, then terminates PortAudio if
// `terminate`, on a thread of its own, and waits for that at most `bound`.
// A stream that is not running counts as stopped. A failed stop leaves the
// stream open and running; a failed abort does not keep the close from being
// tried (closing discards what is left to play); a failed close skips the
// termination.
TeardownOutcome tear_down(PaStream* stream, Ending ending, bool terminate, std::chrono::seconds bound);

// After an outcome that was not finished: waits, at most `abortBound`, for
// the steps still running. A finished outcome when none is left
// (PortAudio is free for new calls), otherwise the stuck one.
TeardownOutcome settle_unfinished_teardown();

}  // namespace out_portaudio

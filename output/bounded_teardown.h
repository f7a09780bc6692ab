// Ending a stream within a time bound, whatever state the host API is in.
#pragma once

#include <portaudio.h>

#include <chrono>

namespace out_portaudio {

// How long a caller waits for a stream to end before giving it up.
inline constexpr std::chrono::seconds teardownBound{2};

struct TeardownOutcome {
    bool finished = false;        // every step ran; otherwise one is still running
    bool closed = false;          // the stream is closed and its handle invalid
    const char* stage = nullptr;  // the first failing stage, or the one still running
    PaError code = paNoError;     // its code; paTimedOut for a step still running
};

// Aborts and closes `stream`, then terminates PortAudio if `terminate`, on a
// thread of its own, and waits for that at most `teardownBound`. A failed
// abort does not keep the close from being tried (closing discards what is
// left to play); a failed close skips the termination.
TeardownOutcome tear_down(PaStream* stream, bool terminate);

// After an outcome that was not finished: waits, at most `teardownBound`
// again, for the steps still running. A finished outcome when none is left
// (PortAudio is free for new calls), otherwise the stuck one.
TeardownOutcome settle_unfinished_teardown();

}  // namespace out_portaudio

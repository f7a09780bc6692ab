// Ending a stream within a time bound, whatever state the host API is in.
#pragma once

#include <portaudio.h>

#include <chrono>

namespace out_portaudio {

// How long a caller waits for a stream to end before giving up waiting: an
// abort has only the host API's thread to wait for; a stop also waits for
// the buffers handed to the device to play, whatever latency the host chose.
inline constexpr std::chrono::seconds abort_bound{2};
inline constexpr std::chrono::seconds stop_bound{5};

struct teardown_outcome {
    bool finished = false;        // every step ran; otherwise one is still running
    bool closed = false;          // the stream is closed and its handle invalid
    const char* stage = nullptr;  // the first failing stage, or the one still running
    PaError code = paNoError;     // its code; paTimedOut for a step still running
};

// How the stream's sound ends: once the buffers handed to the device have
// played (Pa_StopStream), or at once, the rest discarded (Pa_AbortStream).
enum class ending { drain, discard };

// Stops or aborts `stream` and closes it, then terminates PortAudio if
// `terminate`, on a thread of its own, and waits for that at most `bound`.
// A stream that is not running counts as stopped. A failed stop leaves the
// stream open and running; a failed abort does not keep the close from being
// tried (closing discards what is left to play); a failed close skips the
// termination. Once PortAudio has been terminated, the host's diagnostics
// are given back (restore_diagnostics), on the same thread.
//
// While the work of an earlier call is still under way, nothing new is
// begun, since PortAudio takes one call at a time: the call waits, at most
// `bound`, for that work instead and returns its outcome.
teardown_outcome tear_down(PaStream* stream, ending how, bool terminate, std::chrono::seconds bound);

}  // namespace out_portaudio

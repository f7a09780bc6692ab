// The one loop that renders a session into a file, whatever its format:
// the progress line, the stop signals, the end of a render cut short, and
// the messages of a file that cannot be made or written.
#pragma once

#include <cstdint>
#include <functional>

#include "parallel_render.h"
#include "zoverar.h"

namespace player {

// Where the frames go: take() is handed each chunk's bytes in time order
// and answers false when they could not be taken; failed() tells, between
// chunks, of a failure found elsewhere (on an encoder's thread).
struct FrameSink {
    std::function<bool(const void* bytes, int32_t length)> take;
    std::function<bool()> failed = [] { return false; };
};

// Renders the context's frames 0 to frames - 1 on `threads` render threads
// (0: one per usable core) into `sink`, in the chunks of `chunks`, with a
// progress line on a terminal when the job takes longer than a second. A
// stop signal or a failure ends the render between chunks; the progress
// line is cleared at the end. Returns the frames the sink took.
int32_t renderToSink(tono_ctx* ctx, int32_t frames, unsigned threads, ChunkGrid chunks, const FrameSink& sink);

// Once the writer has ended its file after `taken` of `frames` frames: a
// render that a stop signal cut short ends the process with the signal's
// status.
void endIfStopped(int32_t taken, int32_t frames);

// The fatal messages of a file that cannot be made or written, naming it
// with the system's reason, or without one where `reason` is 0.
[[noreturn]] void cannotCreate(const char* name, int reason);
[[noreturn]] void writeFailed(const char* name, int reason);
[[noreturn]] void closeFailed(const char* name, int reason);

}  // namespace player

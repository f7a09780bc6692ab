// Rendering a scheduled context on several threads while its frames go out
// in time order from the calling thread.
#pragma once

#include <cstdint>
#include <functional>

#include "zoverar.h"

namespace player {

// The most threads a render uses, whatever is asked or however many cores.
inline constexpr unsigned maxRenderThreads = 64;

// The machine's cores, at least 1 and at most maxRenderThreads.
unsigned defaultRenderThreads();

// Renders the next `frames` frames of `ctx` from its current time with
// `threads` render threads (0: defaultRenderThreads(); more than
// maxRenderThreads: that many) and hands each finished block of frames (a
// chunk of 65536 frames, or 8192 frames with one thread), as 16-bit
// little-endian stereo, to write(bytes, length) in time order, from the
// calling thread. stop() is asked before each block;
// when it answers true nothing more is handed out. Returns the frames handed
// out. The bytes are those of tono_gen() frame for frame on any thread count,
// and the context and the process-wide dither are left where tono_gen()
// would leave them after the frames handed out. Memory is a few chunks per
// thread, whatever the length.
int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop);

// The same with a chosen chunk length: the frames one thread renders in one
// go, at least 1 (tests cut the timeline finely with it).
int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads, int32_t chunkFrames,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop);

}  // namespace player

// Rendering a scheduled context on several threads while its frames go out
// in time order from the calling thread.
#pragma once

#include <cstdint>
#include <functional>

#include "zoverar.h"

namespace player {

// The most threads a render uses, whatever is asked or however many cores.
inline constexpr unsigned maxRenderThreads = 64;

// The cores this process may run on (its CPU affinity where the system
// tells it, else the machine's cores), at least 1 and at most
// maxRenderThreads.
unsigned defaultRenderThreads();

// How a render cuts its frames: into chunks of `frames` frames (at least 1;
// 65536 is 256 KiB, large enough that a write is cheap, small enough that
// the chunks in flight stay in the processor's caches), the first of them
// `lead` frames shorter (lead modulo frames). When the output holds `lead`
// frames' worth of bytes before the first frame, every chunk but the first
// thus begins at a multiple of a chunk's bytes there: storage takes such
// pieces fastest, whole pages from aligned memory.
struct ChunkGrid {
    int32_t frames = 65536;
    int32_t lead = 0;
};

// Renders the next `frames` frames of `ctx` from its current time with
// `threads` render threads (0: defaultRenderThreads(); more than
// maxRenderThreads: that many) and hands each finished chunk of `grid`, as
// 16-bit little-endian stereo, to write(bytes, length) in time order, from
// the calling thread. With one thread the context renders itself through
// tono_gen(), in blocks of 8192 frames with the grid's lead. stop() is asked
// before each chunk or block; when it answers true nothing more is handed
// out.
// Returns the frames handed out. The bytes are those of tono_gen() frame for
// frame on any thread count, and the context and the process-wide dither are
// left where tono_gen() would leave them after the frames handed out. Memory
// is a few chunks per thread, whatever the length.
int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads, ChunkGrid grid,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop);

}  // namespace player

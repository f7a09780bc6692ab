// Rendering a scheduled context on several threads while its frames go out
// in time order from the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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
// `headerFrames` frames shorter (modulo `frames`). When the output holds
// that many frames' worth of bytes (its header) before the first frame,
// every chunk but the first thus begins at a multiple of a chunk's bytes
// there: storage takes such pieces fastest, whole pages from aligned memory.
struct ChunkGrid {
    int32_t frames = 65536;
    int32_t headerFrames = 0;
};

// Renders the next `frames` frames of `ctx` from its current time with
// `threads` render threads (0: defaultRenderThreads(); more than
// maxRenderThreads: that many) and hands each finished chunk of `grid`, as
// 16-bit little-endian stereo, to write(bytes, length) in time order, from
// the calling thread. With one thread the context renders itself through
// tono_gen(), in blocks of 8192 frames on the grid's header. stop() is asked
// before each chunk or block; when it answers true nothing more is handed
// out.
// Returns the frames handed out. The bytes are those of tono_gen() frame for
// frame on any thread count, and the context and the process-wide dither are
// left where tono_gen() would leave them after the frames handed out. Memory
// is a few chunks per thread, whatever the length.
int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads, ChunkGrid grid,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop);

// Render threads kept from one render to the next, for a caller that renders
// many short stretches: starting a thread can cost more than rendering
// thousands of frames. A render through renderInOrder() above starts its
// own crew and lets it go at its end. One render at a time per crew.
class RenderCrew {
public:
    // Starts `threads` threads (at least 1, at most maxRenderThreads), idle
    // until a render gives them work.
    explicit RenderCrew(unsigned threads);
    ~RenderCrew();
    RenderCrew(const RenderCrew&) = delete;
    RenderCrew& operator=(const RenderCrew&) = delete;

    unsigned size() const;

    // Runs job(0) ... job(count - 1), each on a thread of its own (count at
    // most size()), and returns at once; finish() waits for them.
    void start(unsigned count, std::function<void(unsigned)> job);
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// renderInOrder() above on `threads` of the crew's threads (0 or more than
// the crew holds: all of them), with the same bytes, state and stops.
int32_t renderInOrder(tono_ctx* ctx, int32_t frames, RenderCrew& crew, unsigned threads, ChunkGrid grid,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop);

}  // namespace player

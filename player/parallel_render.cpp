// Rendering on several threads, written in order: the timeline is cut into
// chunks; render thread t renders chunks t, t + T, t + 2T ... through its own
// render worker, seeked to each chunk's first frame, into a ring of 2T chunk
// buffers; the calling thread hands the chunks out in time order and frees
// their buffers for the chunks 2T further on.
#include "parallel_render.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace player {

namespace {

constexpr int32_t blockFrames = 8192;  // the one-thread render's block
// The frames a render thread renders in one go, handed to write() whole:
// large enough that a write is cheap, small enough that the chunks in
// flight stay in the processor's caches.
constexpr int32_t defaultChunkFrames = 65536;
constexpr int samplesPerFrame = 2;
constexpr int bytesPerFrame = 4;

// tono_gen delivers samples in the machine's byte order; out.wav holds them
// little-endian.
void toLittleEndian(int16_t* samples, std::size_t count) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto u = static_cast<uint16_t>(samples[i]);
            samples[i] = static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
        }
    } else {
        (void)samples;
        (void)count;
    }
}

// The one thread's render, as the sequential player does it.
int32_t renderSequentially(tono_ctx* ctx, int32_t frames, const std::function<void(const void*, int32_t)>& write,
                           const std::function<bool()>& stop) {
    std::vector<int16_t> block(samplesPerFrame * blockFrames);
    int32_t done = 0;
    while (done < frames && !stop()) {
        const int32_t n = std::min(frames - done, blockFrames);
        tono_gen(ctx, block.data(), n);
        toLittleEndian(block.data(), samplesPerFrame * static_cast<std::size_t>(n));
        write(block.data(), bytesPerFrame * n);
        done += n;
    }
    return done;
}

// The ring of chunk buffers and what the threads know of each other. Every
// wait has one waiter to wake: the render thread whose chunk goes into a
// slot next waits on that slot's own signal, the writing thread on its own.
class ChunkRing {
public:
    ChunkRing(int32_t origin, int32_t frames, int32_t chunkFrames, unsigned threads)
        : origin_(origin),
          frames_(frames),
          chunkFrames_(chunkFrames),
          chunks_((static_cast<int64_t>(frames) + chunkFrames - 1) / chunkFrames),
          slotCount_(2 * static_cast<std::size_t>(threads)),
          // Left uninitialised: the render threads fill them, each on its own core.
          buffers_(std::make_unique_for_overwrite<int16_t[]>(slotCount_ * samplesPerFrame *
                                                             static_cast<std::size_t>(chunkFrames))),
          slots_(std::make_unique<Slot[]>(slotCount_)) {
        for (std::size_t s = 0; s < slotCount_; ++s) slots_[s].freeFor = static_cast<int64_t>(s);
    }

    int64_t chunks() const { return chunks_; }
    // The time of the chunk's first frame on the context's clock.
    int32_t firstFrame(int64_t chunk) const {
        return static_cast<int32_t>(static_cast<uint32_t>(origin_) + static_cast<uint32_t>(chunk * chunkFrames_));
    }
    int32_t length(int64_t chunk) const {
        return static_cast<int32_t>(std::min<int64_t>(chunkFrames_, frames_ - chunk * chunkFrames_));
    }
    int16_t* buffer(int64_t chunk) {
        return buffers_.get() + index(chunk) * samplesPerFrame * static_cast<std::size_t>(chunkFrames_);
    }

    // A render thread: waits until the chunk's buffer is free. False when
    // the render is being abandoned.
    bool awaitFree(int64_t chunk) {
        Slot& slot = slots_[index(chunk)];
        std::unique_lock lock(mutex_);
        slot.freed.wait(lock, [&] { return abandoned_ || slot.freeFor == chunk; });
        return !abandoned_;
    }
    void markReady(int64_t chunk) {
        {
            std::lock_guard lock(mutex_);
            slots_[index(chunk)].ready = chunk;
        }
        filled_.notify_one();
    }

    // The writing thread.
    void awaitReady(int64_t chunk) {
        const Slot& slot = slots_[index(chunk)];
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return slot.ready == chunk; });
    }
    void markWritten(int64_t chunk) {
        Slot& slot = slots_[index(chunk)];
        {
            std::lock_guard lock(mutex_);
            slot.freeFor = chunk + static_cast<int64_t>(slotCount_);
        }
        slot.freed.notify_one();
    }
    // Every render thread stops at its next wait.
    void abandon() {
        {
            std::lock_guard lock(mutex_);
            abandoned_ = true;
        }
        for (std::size_t s = 0; s < slotCount_; ++s) slots_[s].freed.notify_all();
    }

private:
    struct Slot {
        int64_t ready = -1;  // the chunk the slot holds, once rendered
        int64_t freeFor = 0;  // the chunk the slot may take next
        std::condition_variable freed;
    };
    std::size_t index(int64_t chunk) const { return static_cast<std::size_t>(chunk) % slotCount_; }

    const int32_t origin_;
    const int32_t frames_;
    const int32_t chunkFrames_;
    const int64_t chunks_;
    const std::size_t slotCount_;
    std::unique_ptr<int16_t[]> buffers_;
    std::unique_ptr<Slot[]> slots_;
    std::mutex mutex_;
    std::condition_variable filled_;
    bool abandoned_ = false;
};

// Render thread `index` of `count`: its share of the chunks, in order.
void renderShare(tono_ctx* ctx, ChunkRing& ring, unsigned index, unsigned count) {
    tono_worker* worker = tono_worker_new(ctx);
    for (int64_t chunk = index; chunk < ring.chunks(); chunk += count) {
        if (!ring.awaitFree(chunk)) break;
        int16_t* out = ring.buffer(chunk);
        const int32_t n = ring.length(chunk);
        tono_worker_seek(worker, ring.firstFrame(chunk));
        tono_worker_gen(worker, out, n);
        toLittleEndian(out, samplesPerFrame * static_cast<std::size_t>(n));
        ring.markReady(chunk);
    }
    tono_worker_free(worker);
}

// Joins the render threads however the writing ends, a throwing write()
// included.
class RenderThreads {
public:
    explicit RenderThreads(ChunkRing& ring) : ring_(ring) {}
    ~RenderThreads() {
        ring_.abandon();
        for (std::thread& t : threads_) t.join();
    }
    void start(tono_ctx* ctx, unsigned count) {
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back(renderShare, ctx, std::ref(ring_), i, count);
    }

private:
    ChunkRing& ring_;
    std::vector<std::thread> threads_;
};

int32_t renderInParallel(tono_ctx* ctx, int32_t frames, unsigned threads, int32_t chunkFrames,
                         const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    ChunkRing ring(tono_now(ctx), frames, chunkFrames, threads);
    int32_t done = 0;
    {
        RenderThreads renderers(ring);
        renderers.start(ctx, threads);
        for (int64_t chunk = 0; chunk < ring.chunks(); ++chunk) {
            if (stop()) break;
            ring.awaitReady(chunk);
            const int32_t n = ring.length(chunk);
            write(ring.buffer(chunk), bytesPerFrame * n);
            done += n;
            ring.markWritten(chunk);
        }
    }
    // The workers only read the context: bring it, and the dither, to where
    // rendering the frames handed out would have left them.
    tono_skip(ctx, done);
    return done;
}

}  // namespace

unsigned defaultRenderThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, maxRenderThreads);
}

int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads, int32_t chunkFrames,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    if (frames <= 0) return 0;
    if (threads == 0) threads = defaultRenderThreads();
    chunkFrames = std::max(chunkFrames, 1);
    const int64_t chunks = (static_cast<int64_t>(frames) + chunkFrames - 1) / chunkFrames;
    threads = static_cast<unsigned>(std::min<int64_t>({threads, maxRenderThreads, chunks}));
    if (threads <= 1) return renderSequentially(ctx, frames, write, stop);
    return renderInParallel(ctx, frames, threads, chunkFrames, write, stop);
}

int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    return renderInOrder(ctx, frames, threads, defaultChunkFrames, write, stop);
}

}  // namespace player

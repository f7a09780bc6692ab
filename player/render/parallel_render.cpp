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

#include "sample_frame.h"
#include "usable_cores.h"
#include "worker_signals.h"

namespace player {

namespace {

constexpr int32_t blockFrames = 8192;  // the one-thread render's block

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

// The chunks of a render of `frames` frames on a grid, numbered from 0.
class Chunks {
public:
    Chunks(int32_t frames, ChunkGrid grid)
        : frames_(frames),
          size_(std::max(grid.frames, 1)),
          headerFrames_(grid.headerFrames >= 0 ? grid.headerFrames % size_ : 0),
          count_(frames > 0 ? (int64_t{frames} + headerFrames_ + size_ - 1) / size_ : 0) {}

    int64_t count() const { return count_; }
    int32_t size() const { return size_; }
    // The chunk's first frame, counted from the render's start; for `count()`,
    // the render's length.
    int32_t start(int64_t chunk) const {
        return static_cast<int32_t>(std::clamp<int64_t>(chunk * size_ - headerFrames_, 0, frames_));
    }
    int32_t length(int64_t chunk) const { return start(chunk + 1) - start(chunk); }

private:
    int32_t frames_;
    int32_t size_;
    int32_t headerFrames_;
    int64_t count_;
};

// The one thread's render, as the sequential player does it.
int32_t renderSequentially(tono_ctx* ctx, const Chunks& blocks, const std::function<void(const void*, int32_t)>& write,
                           const std::function<bool()>& stop) {
    // Left uninitialised: each block is rendered whole before it goes out.
    const auto block = std::make_unique_for_overwrite<int16_t[]>(channels * static_cast<std::size_t>(blocks.size()));
    int64_t b = 0;
    for (; b < blocks.count() && !stop(); ++b) {
        const int32_t n = blocks.length(b);
        tono_gen(ctx, block.get(), n);
        toLittleEndian(block.get(), channels * static_cast<std::size_t>(n));
        write(block.get(), bytesPerFrame * n);
    }
    return blocks.start(b);
}

// The ring of chunk buffers and what the threads know of each other. Every
// wait has one waiter to wake: the render thread whose chunk goes into a
// slot next waits on that slot's own signal, the writing thread on its own.
class ChunkRing {
public:
    ChunkRing(const Chunks& chunks, unsigned threads)
        : chunks_(chunks),
          slotCount_(2 * static_cast<std::size_t>(threads)),
          // Left uninitialised: the render threads fill them, each on its own core.
          buffers_(std::make_unique_for_overwrite<int16_t[]>(slotCount_ * channels *
                                                             static_cast<std::size_t>(chunks.size()))),
          slots_(std::make_unique<Slot[]>(slotCount_)) {
        for (std::size_t s = 0; s < slotCount_; ++s) slots_[s].freeFor = static_cast<int64_t>(s);
    }

    int16_t* buffer(int64_t chunk) {
        return buffers_.get() + index(chunk) * channels * static_cast<std::size_t>(chunks_.size());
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
        int64_t ready = -1;   // the chunk the slot holds, once rendered
        int64_t freeFor = 0;  // the chunk the slot may take next
        std::condition_variable freed;
    };
    std::size_t index(int64_t chunk) const { return static_cast<std::size_t>(chunk) % slotCount_; }

    const Chunks& chunks_;
    const std::size_t slotCount_;
    std::unique_ptr<int16_t[]> buffers_;
    std::unique_ptr<Slot[]> slots_;
    std::mutex mutex_;
    std::condition_variable filled_;
    bool abandoned_ = false;
};

// Render thread `index` of `count`: its share of the chunks, in order.
void renderShare(tono_ctx* ctx, const Chunks& chunks, ChunkRing& ring, unsigned index, unsigned count) {
    tono_worker* worker = tono_worker_new(ctx);
    const int32_t origin = tono_now(ctx);
    for (int64_t chunk = index; chunk < chunks.count(); chunk += count) {
        if (!ring.awaitFree(chunk)) break;
        int16_t* out = ring.buffer(chunk);
        const int32_t n = chunks.length(chunk);
        // The context's clock wraps around like any of its times.
        tono_worker_seek(worker, static_cast<int32_t>(static_cast<uint32_t>(origin) +
                                                      static_cast<uint32_t>(chunks.start(chunk))));
        tono_worker_gen(worker, out, n);
        toLittleEndian(out, channels * static_cast<std::size_t>(n));
        ring.markReady(chunk);
    }
    tono_worker_free(worker);
}

// Waits for the render threads' shares however the writing ends, a throwing
// write() included.
class RenderShares {
public:
    RenderShares(ChunkRing& ring, RenderCrew& crew) : ring_(ring), crew_(crew) {}
    ~RenderShares() {
        ring_.abandon();
        crew_.finish();
    }
    RenderShares(const RenderShares&) = delete;
    RenderShares& operator=(const RenderShares&) = delete;
    void start(tono_ctx* ctx, const Chunks& chunks, unsigned count) {
        crew_.start(count,
                    [ctx, &chunks, &ring = ring_, count](unsigned i) { renderShare(ctx, chunks, ring, i, count); });
    }

private:
    ChunkRing& ring_;
    RenderCrew& crew_;
};

int32_t renderInParallel(tono_ctx* ctx, const Chunks& chunks, RenderCrew& crew, unsigned threads,
                         const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    ChunkRing ring(chunks, threads);
    int64_t chunk = 0;
    {
        RenderShares renderers(ring, crew);
        renderers.start(ctx, chunks, threads);
        for (; chunk < chunks.count() && !stop(); ++chunk) {
            ring.awaitReady(chunk);
            write(ring.buffer(chunk), bytesPerFrame * chunks.length(chunk));
            ring.markWritten(chunk);
        }
    }
    // The workers only read the context: bring it, and the dither, to where
    // rendering the frames handed out would have left them.
    const int32_t done = chunks.start(chunk);
    tono_skip(ctx, done);
    return done;
}

// The threads a render uses: as asked (0: one per core), within the bounds
// and no more than there are chunks.
unsigned threadsFor(const Chunks& chunks, unsigned asked) {
    if (asked == 0) asked = defaultRenderThreads();
    return static_cast<unsigned>(std::min<int64_t>({asked, maxRenderThreads, chunks.count()}));
}

}  // namespace

unsigned defaultRenderThreads() {
    unsigned cores = affinityCores();
    if (cores == 0) cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, maxRenderThreads);
}

// Each of a crew's threads waits for a run at a seat of its own, so that a
// run wakes just the threads it needs, none of them queueing for another's
// lock; the last one done wakes finish().
struct RenderCrew::State {
    struct Seat {
        std::mutex mutex;
        std::condition_variable called;
        uint64_t run = 0;  // the runs the thread was called to
        bool closing = false;
    };
    std::unique_ptr<Seat[]> seats;
    std::vector<std::thread> threads;
    // Set before the threads of a run are called, read by them after.
    std::function<void(unsigned)> job;
    std::mutex doneMutex;
    std::condition_variable finished;
    unsigned running = 0;  // the threads not yet done with the run

    void serve(unsigned index) {
        Seat& seat = seats[index];
        for (uint64_t seen = 0;;) {
            {
                std::unique_lock lock(seat.mutex);
                seat.called.wait(lock, [&] { return seat.closing || seat.run != seen; });
                if (seat.closing) return;
                seen = seat.run;
            }
            job(index);
            std::lock_guard lock(doneMutex);
            if (--running == 0) finished.notify_one();
        }
    }
};

RenderCrew::RenderCrew(unsigned threads) : state_(std::make_unique<State>()) {
    threads = std::clamp(threads, 1u, maxRenderThreads);
    state_->seats = std::make_unique<State::Seat[]>(threads);
    // The crew's threads leave the stop signals to the thread that writes.
    const NewThreadsLeaveStopSignals stopsHere;
    for (unsigned i = 0; i < threads; ++i) state_->threads.emplace_back(&State::serve, state_.get(), i);
}

RenderCrew::~RenderCrew() {
    for (std::size_t i = 0; i < state_->threads.size(); ++i) {
        State::Seat& seat = state_->seats[i];
        {
            std::lock_guard lock(seat.mutex);
            seat.closing = true;
        }
        seat.called.notify_one();
    }
    for (std::thread& t : state_->threads) t.join();
}

unsigned RenderCrew::size() const { return static_cast<unsigned>(state_->threads.size()); }

void RenderCrew::start(unsigned count, std::function<void(unsigned)> job) {
    count = std::min(count, size());
    state_->job = std::move(job);
    {
        std::lock_guard lock(state_->doneMutex);
        state_->running = count;
    }
    for (unsigned i = 0; i < count; ++i) {
        State::Seat& seat = state_->seats[i];
        {
            std::lock_guard lock(seat.mutex);
            ++seat.run;
        }
        seat.called.notify_one();
    }
}

void RenderCrew::finish() {
    std::unique_lock lock(state_->doneMutex);
    state_->finished.wait(lock, [&] { return state_->running == 0; });
}

int32_t renderInOrder(tono_ctx* ctx, int32_t frames, unsigned threads, ChunkGrid grid,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    if (frames <= 0) return 0;
    const Chunks chunks(frames, grid);
    threads = threadsFor(chunks, threads);
    if (threads <= 1) return renderSequentially(ctx, Chunks(frames, {blockFrames, grid.headerFrames}), write, stop);
    RenderCrew crew(threads);
    return renderInParallel(ctx, chunks, crew, threads, write, stop);
}

int32_t renderInOrder(tono_ctx* ctx, int32_t frames, RenderCrew& crew, unsigned threads, ChunkGrid grid,
                      const std::function<void(const void*, int32_t)>& write, const std::function<bool()>& stop) {
    if (frames <= 0) return 0;
    const Chunks chunks(frames, grid);
    threads = threadsFor(chunks, threads == 0 ? crew.size() : std::min(threads, crew.size()));
    if (threads <= 1) return renderSequentially(ctx, Chunks(frames, {blockFrames, grid.headerFrames}), write, stop);
    return renderInParallel(ctx, chunks, crew, threads, write, stop);
}

}  // namespace player

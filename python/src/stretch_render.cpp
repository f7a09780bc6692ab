// Rendering a stretch of a session on several threads through render
// workers.
#include "stretch_render.h"

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "dither.h"

namespace zoverar_python {

namespace {

// The dither as this process began: no session had rendered yet.
const uint16_t ditherAtStart = zoverar::dither_state();

// A piece smaller than this is not worth a thread of its own.
constexpr int32_t leastFramesAThread = 16384;

// Cuts frames [start, start + frames) into `count` pieces and runs
// piece(worker, first, length) for each, on a thread of its own but the
// first, which runs on the calling thread.
template <typename Piece>
void inPieces(tono_ctx* ctx, int32_t start, int32_t frames, unsigned threads, Piece piece) {
    if (frames <= 0) return;
    const int64_t most = std::max<int64_t>(1, frames / leastFramesAThread);
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(threads, 1, most));
    std::vector<Worker> workers;
    workers.reserve(static_cast<std::size_t>(count));
    {
        const std::lock_guard<std::mutex> hold(ditherLock());
        ditherToSessionStart();
        for (int32_t i = 0; i < count; ++i) workers.emplace_back(tono_worker_new(ctx));
    }
    const int32_t share = frames / count;
    const auto run = [&](int32_t i) {
        const int32_t first = start + i * share;
        const int32_t length = i + 1 == count ? frames - i * share : share;
        tono_worker_seek(workers[static_cast<std::size_t>(i)].get(), first);
        piece(workers[static_cast<std::size_t>(i)].get(), first - start, length);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(count - 1));
    for (int32_t i = 1; i < count; ++i) helpers.emplace_back(run, i);
    run(0);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

std::mutex& ditherLock() {
    static std::mutex lock;
    return lock;
}

void ditherToSessionStart() { zoverar::set_dither_state(ditherAtStart); }

Worker sessionWorker(tono_ctx* ctx) {
    const std::lock_guard<std::mutex> hold(ditherLock());
    ditherToSessionStart();
    return Worker(tono_worker_new(ctx));
}

void renderStretch(tono_ctx* ctx, int32_t start, int32_t frames, unsigned threads, int16_t* out) {
    inPieces(ctx, start, frames, threads, [out](tono_worker* worker, int32_t offset, int32_t length) {
        tono_worker_gen(worker, out + 2 * static_cast<std::ptrdiff_t>(offset), length);
    });
}

void renderStretchFloat(tono_ctx* ctx, int32_t start, int32_t frames, unsigned threads, float* out) {
    inPieces(ctx, start, frames, threads, [out](tono_worker* worker, int32_t offset, int32_t length) {
        constexpr int32_t block = 4096;
        std::array<int16_t, 2 * block> samples;
        float* to = out + 2 * static_cast<std::ptrdiff_t>(offset);
        for (int32_t done = 0; done < length;) {
            const int32_t count = std::min(block, length - done);
            tono_worker_gen(worker, samples.data(), count);
            for (int32_t i = 0; i < 2 * count; ++i) *to++ = static_cast<float>(samples[static_cast<std::size_t>(i)]) / 32768.0f;
            done += count;
        }
    });
}

}  // namespace zoverar_python

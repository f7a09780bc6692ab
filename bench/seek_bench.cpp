// Seeking a render worker: the cost of moving it to a frame in closed form,
// over a one-hour session whose channels slide once a minute, by how far the
// seek goes (within a slide, or across many of them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int32_t rate = 44100;
constexpr int32_t minute = 60 * rate;
constexpr int32_t hour = 60 * minute;

tono_ctx* make_hour(int channels) {
    tono_ctx* ctx = tono_init(rate);
    for (int ch = 0; ch < channels; ++ch)
        for (int32_t t = 0; t <= hour; t += minute) {
            const std::string spec = std::to_string(120 + 25 * ch) + "+" + std::to_string(t / minute % 2 ? 4 : 14) + "/10";
            std::free(tono_set(ctx, ch, t, 1, spec.c_str()));
        }
    return ctx;
}

// Forward seeks by `step` frames, starting over at the origin at the end.
void BM_WorkerSeek(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const auto step = static_cast<int32_t>(state.range(1));
    tono_ctx* ctx = make_hour(channels);
    tono_worker* w = tono_worker_new(ctx);
    int32_t at = 0;
    for (auto _ : state) {
        at = at > hour - step ? 0 : at + step;
        benchmark::DoNotOptimize(tono_worker_seek(w, at));
    }
    state.counters["channels"] = channels;
    tono_worker_free(w);
    tono_term(ctx);
}
BENCHMARK(BM_WorkerSeek)->Args({1, 65536})->Args({1, 10 * minute})->Args({8, 65536})->Args({32, 65536 * 15});

}  // namespace

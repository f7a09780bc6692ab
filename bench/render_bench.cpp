// Rendering speed: frames of dithered 16-bit output per second of CPU time,
// for one channel and for eight, each gliding through slides so that every
// step of the voice's loop is exercised.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int32_t rate = 44100;
constexpr int32_t session_frames = 60 * rate;  // a minute, then it starts over

// A context whose channels slide between tones for a whole minute.
tono_ctx* make_session(int channels) {
    tono_ctx* ctx = tono_init(rate);
    for (int ch = 0; ch < channels; ++ch) {
        for (int32_t t = 0; t <= session_frames; t += 5 * rate) {
            const std::string spec = std::to_string(100 + 20 * ch + t % 7) + "+" + std::to_string(4 + ch) + "/" +
                                     std::to_string(10 + (t / rate) % 3);
            std::free(tono_set(ctx, ch, t, 1, spec.c_str()));
        }
    }
    return ctx;
}

void BM_Render(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const auto block = static_cast<int32_t>(state.range(1));
    std::vector<int16_t> out(2 * static_cast<std::size_t>(block));
    tono_ctx* ctx = make_session(channels);
    int32_t rendered = 0;
    for (auto _ : state) {
        if (rendered >= session_frames) {
            state.PauseTiming();
            tono_term(ctx);
            ctx = make_session(channels);
            rendered = 0;
            state.ResumeTiming();
        }
        tono_gen(ctx, out.data(), block);
        rendered += block;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * block / rate,
                                                      benchmark::Counter::kIsRate);
    tono_term(ctx);
}

// items_per_second are frames per second; realtime_x how many times faster
// than real time. 8192 frames is the player's block, 512 a typical device's.
BENCHMARK(BM_Render)->ArgNames({"channels", "block"})->Args({1, 8192})->Args({8, 8192})->Args({8, 512});

}  // namespace

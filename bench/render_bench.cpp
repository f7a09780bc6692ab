// Rendering speed: frames of dithered 16-bit output per second of CPU time,
// for one channel and for eight, each gliding through slides so that every
// step of the voice's loop is exercised; and for a crowd of 100,000
// channels of which only a few hundred sound at any moment.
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

// Renders blocks of `block` frames for as long as the benchmark runs; the
// session, `frames` long, is made again by `make` whenever it has played out.
template <class Make>
void render_session(benchmark::State& state, Make make, int32_t frames, int32_t block) {
    std::vector<int16_t> out(2 * static_cast<std::size_t>(block));
    tono_ctx* ctx = make();
    int32_t rendered = 0;
    for (auto _ : state) {
        if (rendered >= frames) {
            state.PauseTiming();
            tono_term(ctx);
            ctx = make();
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

void BM_Render(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    render_session(state, [channels] { return make_session(channels); }, session_frames,
                   static_cast<int32_t>(state.range(1)));
}

// 100,000 channels over 20 seconds, each sounding one tone of a tenth of a
// second at 0.1 %, at one of 200 moments: 500 channels sound at a time, the
// others are silent, waiting for their tone or done with it.
tono_ctx* make_crowd() {
    tono_ctx* ctx = tono_init(rate);
    for (int ch = 0; ch < 100000; ++ch) {
        const int32_t start = (ch * 7919 % 200) * (rate / 10);
        std::free(tono_set(ctx, ch, start, 0, (std::to_string(100 + ch % 500) + "+4/0.1").c_str()));
        std::free(tono_set(ctx, ch, start + rate / 10, 0, "-"));
    }
    return ctx;
}

void BM_RenderCrowd(benchmark::State& state) { render_session(state, make_crowd, 20 * rate, 4096); }
BENCHMARK(BM_RenderCrowd)->Unit(benchmark::kMillisecond);

// items_per_second are frames per second; realtime_x how many times faster
// than real time. 8192 frames is the player's block, 512 a typical device's.
BENCHMARK(BM_Render)->ArgNames({"channels", "block"})->Args({1, 8192})->Args({8, 8192})->Args({8, 512});

}  // namespace

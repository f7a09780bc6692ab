// Loading speed: events handed to tono_set in time order on one channel, as
// a session file is loaded. Each event must cost the same however many came
// before it, so the fitted complexity is linear.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "zoverar.h"

namespace {

void BM_LoadInTimeOrder(benchmark::State& state) {
    const auto events = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        tono_ctx* ctx = tono_init(44100);
        for (int32_t i = 0; i < events; ++i)
            std::free(tono_set(ctx, 1, i * 44, i & 1, (i & 3) == 3 ? "-" : "200+10/50"));
        state.PauseTiming();
        tono_term(ctx);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.SetComplexityN(events);
}

BENCHMARK(BM_LoadInTimeOrder)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

// Loading speed through tono_set: the events of a session handed to the
// engine one by one, in each shape that a session file may take. Each event
// must cost the same however many came before it, whatever the shape, so
// every fitted complexity is linear.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "load_shapes.h"
#include "zoverar.h"

namespace {

using load_shapes::Shape;

constexpr int32_t framesPerMs = 44;

void BM_Load(benchmark::State& state, Shape shape) {
    const auto events = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        tono_ctx* ctx = tono_init(44100);
        for (int32_t i = 0; i < events; ++i) {
            const load_shapes::Event e = load_shapes::eventOf(shape, i);
            std::free(tono_set(ctx, e.channel, e.ms * framesPerMs, e.slide, e.spec));
        }
        state.PauseTiming();
        tono_term(ctx);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.SetComplexityN(events);
}

BENCHMARK_CAPTURE(BM_Load, InTimeOrder, Shape::inTimeOrder)->Apply(load_shapes::linearFromThousandToMillion);
BENCHMARK_CAPTURE(BM_Load, DistinctChannels, Shape::distinctChannels)->Apply(load_shapes::linearFromThousandToMillion);
BENCHMARK_CAPTURE(BM_Load, OutOfOrderPairs, Shape::outOfOrderPairs)->Apply(load_shapes::linearFromThousandToMillion);

}  // namespace

// The shapes of session that loading is measured with, line by line, shared
// by the benchmarks that hand events to tono_set and those that load files.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace load_shapes {

enum class Shape {
    inTimeOrder,       // one channel, times rising, slides and silences mixed in
    distinctChannels,  // every event on a channel of its own
    outOfOrderPairs,   // one channel, pairs each out of order: 2k+2 ms, then 2k+1 ms
};

// Event `i` of a session: its channel, time in milliseconds, slide flag and
// spec. An event of a pair replaces the one before it, so loading must not
// search the channel from its start for it.
struct Event {
    int32_t channel;
    int32_t ms;
    int slide;
    const char* spec;
};

inline Event eventOf(Shape shape, int32_t i) {
    switch (shape) {
        case Shape::inTimeOrder:
            return {1, i, i & 1, (i & 3) == 3 ? "-" : "200+10/50"};
        case Shape::distinctChannels:
            return {i, 1000, i & 1, "200+10/50"};
        case Shape::outOfOrderPairs:
            return {1, (i & 1) == 0 ? i + 2 : i, (i >> 1) & 1, "200+10/50"};
    }
    return {};
}

// The sizes every shape is loaded at, with the linear fit each must show.
inline void linearFromThousandToMillion(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

}  // namespace load_shapes

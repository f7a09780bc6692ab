// The dither: its process-wide state, its jump over any number of frames,
// the reference reduction and the choice of variant.
#include "dither.h"

#include <cstddef>

#include "x86/loop_choice.h"

namespace zoverar {

namespace {

// Process-wide: one sequence for every context, never reset.
uint16_t dither = 0;

}  // namespace

uint16_t dither_state() { return dither; }

void set_dither_state(uint16_t d) { dither = d; }

uint16_t dither_jump(uint16_t d, uint32_t steps) {
    // The one step as d -> a d + c.
    constexpr dither_leap step = dither_leap_of(1);
    uint32_t a = step.factor, c = step.offset;
    // The steps taken so far, composed into d -> mul d + add.
    uint32_t mul = 1, add = 0;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) {
            mul = (a * mul) & 0xFFFF;
            add = (a * add + c) & 0xFFFF;
        }
        c = (a * c + c) & 0xFFFF;
        a = (a * a) & 0xFFFF;
    }
    return static_cast<uint16_t>(mul * d + add);
}

uint16_t dither_reduce_scalar(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    const std::size_t values = 2 * static_cast<std::size_t>(frames > 0 ? frames : 0);
    for (std::size_t i = 0; i < values; i += 2) {
        d = dither_next(d);
        out[i] = dither_sample(mix[i], d);
        out[i + 1] = dither_sample(mix[i + 1], d);
    }
    return d;
}

uint16_t dither_reduce(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    return chosen_loops().dither_reduce(mix, out, frames, d);
}

}  // namespace zoverar

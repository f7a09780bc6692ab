// Rendering: one block of every channel into a 32-bit mix, and the dithered
// reduction of mix sums to 16-bit samples.
#pragma once

#include <cstdint>

#include "engine.h"
#include "fixed.h"

namespace zoverar {

// Adds `count` frames of every channel into `mix` (zeroed by the caller),
// switching voices exactly at their start frames, then advances the clock.
void generate(tono_ctx* ctx, int32_t* mix, int32_t count);

// The process-wide dither state: where the next frame's dither comes from.
uint16_t dither_state();

// Puts the process-wide dither where a run of frames rendered elsewhere
// would have left it.
void set_dither_state(uint16_t d);

// The next state of the process-wide dither: a full-period recurrence
// modulo 2^16.
constexpr uint16_t dither_next(uint16_t d) {
    return static_cast<uint16_t>(static_cast<uint32_t>(d) * 26125u + 62303u);
}

// One mix sum, with the frame's dither value added below the output's least
// significant bit, reduced to 16 bits. Wraps around, never clips.
constexpr int16_t dither_sample(int32_t sum, uint16_t d) {
    return static_cast<int16_t>(shr_arith(add_wrap(sum, d), 16));
}

}  // namespace zoverar

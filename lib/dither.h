// The dither: the process-wide state from which every output frame takes its
// dither value, its step, one sample's reduction with it, the step taken many
// times at once (a leap of a fixed length, a jump of any length), and the
// reduction of 32-bit mix frames to 16-bit output frames in its variants.
// `dither_reduce` runs the fastest variant this processor has; every variant
// writes the same samples and ends in the same state.
#pragma once

#include <cstdint>

#include "cpu_features.h"
#include "fixed.h"

namespace zoverar {

// The process-wide dither state: where the next frame's dither comes from.
uint16_t dither_state();

// Puts the process-wide dither where a run of frames rendered elsewhere
// would have left it.
void set_dither_state(uint16_t d);

// The next state of the dither: a full-period recurrence modulo 2^16.
constexpr uint16_t dither_next(uint16_t d) {
    return static_cast<uint16_t>(static_cast<uint32_t>(d) * 26125u + 62303u);
}

// One mix sum, with the frame's dither value added below the output's least
// significant bit, reduced to 16 bits. Wraps around, never clips.
constexpr int16_t dither_sample(int32_t sum, uint16_t d) {
    return static_cast<int16_t>(shr_arith(add_wrap(sum, d), 16));
}

// The dither's step taken `steps` times at once: d becomes
// (factor × d + offset) modulo 2^16.
struct dither_leap {
    uint16_t factor, offset;
};

// The leap over `steps` frames, from the single step itself: the composed
// step is affine, so its values at 0 and 1 determine it.
constexpr dither_leap dither_leap_of(int steps) {
    uint16_t at0 = 0, at1 = 1;
    for (int i = 0; i < steps; ++i) {
        at0 = dither_next(at0);
        at1 = dither_next(at1);
    }
    return {static_cast<uint16_t>(at1 - at0), at0};
}

// The dither values of the next `frames` frames after `d`, each twice (left
// and right take the same) in 32-bit lanes, the start of a vector
// reduction. Returns the last of them.
constexpr uint16_t dither_pairs(uint16_t d, uint32_t* pairs, int frames) {
    for (int j = 0; j < frames; ++j) {
        d = dither_next(d);
        pairs[2 * j] = pairs[2 * j + 1] = d;
    }
    return d;
}

// The dither state after `steps` more output frames: the affine step
// d -> 26125 d + 62303 (mod 2^16) raised to the power `steps` by repeated
// squaring.
uint16_t dither_jump(uint16_t d, uint32_t steps);

// Reduces `frames` stereo mix frames to output frames, each frame taking the
// next dither value after `d`. Returns the dither state after the last frame.
uint16_t dither_reduce(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);

// The reference reduction, one frame at a time; the fallback everywhere.
uint16_t dither_reduce_scalar(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);

#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step. Only where cpu_can_run_avx2().
uint16_t dither_reduce_avx2(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);
#endif

#if ZOVERAR_HAVE_AVX512_CODE
// Sixteen frames a step (the lanes in dither_avx512_lanes.h). Only where
// cpu_can_run_avx512().
uint16_t dither_reduce_avx512(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);
#endif

}  // namespace zoverar

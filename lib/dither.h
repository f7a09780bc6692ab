// The dithered reduction of 32-bit mix frames to 16-bit output frames, in
// its variants. `dither_reduce` runs the fastest one this processor has;
// every variant writes the same samples and ends in the same state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cpu_features.h"
#include "render.h"

namespace zoverar {

// Reduces `frames` stereo mix frames to output frames, each frame taking the
// next dither value after `d`. Returns the dither state after the last frame.
uint16_t dither_reduce(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);

// Renders `count` frames into `out` a block at a time through `mix`, which
// has room for `mix_len` frames: each block is zeroed, filled by
// `fill(mix, frames)` and reduced to 16 bits with the dither from `d` on.
// Returns the dither after the last frame.
template <class Fill>
uint16_t render_blocks(int32_t* mix, int32_t mix_len, int16_t* out, int32_t count, uint16_t d, Fill&& fill) {
    while (count > 0) {
        const int32_t n = std::min(count, mix_len);
        const std::size_t values = 2 * static_cast<std::size_t>(n);
        std::fill_n(mix, values, 0);
        fill(mix, n);
        d = dither_reduce(mix, out, n, d);
        out += values;
        count -= n;
    }
    return d;
}

// The reference reduction, one frame at a time; the fallback everywhere.
uint16_t dither_reduce_scalar(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);

#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step. Only where cpu_has_avx2().
uint16_t dither_reduce_avx2(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);
#endif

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

}  // namespace zoverar

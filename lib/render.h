// Rendering: one block of every channel into a 32-bit mix, and the block
// loop that renders any number of frames through a mix buffer into dithered
// 16-bit frames.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dither.h"
#include "zoverar.h"

namespace zoverar {

// Adds `count` frames of every channel into `mix` (zeroed by the caller),
// switching voices exactly at their start frames, then advances the clock.
void generate(tono_ctx* ctx, int32_t* mix, int32_t count);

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

}  // namespace zoverar

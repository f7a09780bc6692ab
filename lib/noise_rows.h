// The noise's rows: how each row's values are drawn from the channel, the
// ear, the row and the frame count, how each colour weighs the rows, and
// how a colour's sum is brought to the sine table's peak. The one-frame loop
// and the 16-lane loop draw from these alike.
#pragma once

#include <array>
#include <cstdint>

#include "noise.h"
#include "sine_table.h"

namespace zoverar {

inline constexpr int COLOURS = 3;
inline constexpr int32_t ROW_BOUND = 32768;  // |row value| <= 32768

using row_weights = std::array<int32_t, NOISE_ROWS>;

// Brown doubles the weight from row to row. The rows are held values, so
// each row's spectrum also has tails above its own band, falling 6 dB an
// octave; with doubled weights the whole measures 6 dB an octave from
// 100 Hz to 5 kHz (3 dB a row, the rule for held rows alone, measures 5.5).
inline constexpr std::array<row_weights, COLOURS> weights = {{
    {1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048},
}};

// A colour's weighted sum S of the rows is brought to the sine table's
// peak as (S * factor) >> shift, with the largest shift at which the
// product of the largest sum still fits 31 bits: the noise never exceeds
// 524287, as a tone never exceeds the table's peak.
struct colour_scale {
    int32_t factor;
    int shift;
};

constexpr int64_t bound_of(const row_weights& w) {
    int64_t sum = 0;
    for (int32_t x : w) sum += x;
    return sum * ROW_BOUND;
}

constexpr colour_scale scale_for(const row_weights& w) {
    const int64_t bound = bound_of(w);
    colour_scale best{0, 0};
    for (int shift = 0; shift < 31; ++shift) {
        const int64_t factor = (int64_t{ST_PEAK} << shift) / bound;
        if (factor * bound > INT32_MAX) break;
        best = {static_cast<int32_t>(factor), shift};
    }
    return best;
}

inline constexpr std::array<colour_scale, COLOURS> scales = {scale_for(weights[0]), scale_for(weights[1]),
                                                      scale_for(weights[2])};

// Every colour's largest sum times its factor fits 31 bits and comes out
// within the table's peak.
constexpr bool scales_fit() {
    for (std::size_t c = 0; c < COLOURS; ++c) {
        const int64_t top = bound_of(weights[c]) * scales[c].factor;
        if (scales[c].factor <= 0 || top > INT32_MAX || (top >> scales[c].shift) > ST_PEAK) return false;
    }
    return true;
}
static_assert(scales_fit());

// A 32-bit integer mix in which every input bit reaches every output bit.
constexpr uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The stream of one row of one ear of one channel.
constexpr uint32_t row_key(int32_t channel, int ear, int row) {
    return mix32(mix32(static_cast<uint32_t>(channel)) + static_cast<uint32_t>(ear * NOISE_ROWS + row + 1) * 0x9E3779B9u);
}

constexpr int32_t row_value(uint32_t key, uint32_t index) {
    return static_cast<int32_t>(mix32(index ^ key) >> 16) - ROW_BOUND;
}

// The rows up to the last one that either colour weighs: white needs one.
constexpr int rows_in_use(const row_weights& a, const row_weights& b) {
    int rows = 1;
    for (int r = 0; r < NOISE_ROWS; ++r)
        if (a[r] != 0 || b[r] != 0) rows = r + 1;
    return rows;
}

constexpr int32_t normalised(int32_t sum, const colour_scale& scale) { return (sum * scale.factor) >> scale.shift; }

constexpr int32_t clamp_colour(int32_t colour) { return colour >= 0 && colour < COLOURS ? colour : noise_white; }

// Whether a voice is crossfading between colours, or holds a crossfade
// part-way: otherwise its own colour alone sounds.
constexpr bool blends(const noise_voice& v) { return v.blend != 0 || v.blend_inc != 0; }

}  // namespace zoverar

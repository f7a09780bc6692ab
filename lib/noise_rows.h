// The noise's rows: how each row's values are drawn from the channel, the
// row and the frame count (one draw for both ears), how a row moves between its values, how
// each colour weighs the rows, and how a colour's sum is brought to the sine
// table's peak. The one-frame loop and the 16-lane loop draw from these
// alike.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "noise.h"
#include "sine_table.h"

namespace zoverar {

inline constexpr int COLOURS = 3;
inline constexpr int32_t ROW_BOUND = 32768;  // -32768 <= row value < 32768

// The frames of the slowest row's span are 2^SPAN_BITS: the sum of the
// moving rows is kept in units of 2^-SPAN_BITS, in which every row's
// interpolation between its values is exact.
inline constexpr int SPAN_BITS = NOISE_ROWS - 1;

using row_weights = std::array<int32_t, NOISE_ROWS>;

// A colour: the weight of each row, and how many low bits of each row value
// it drops (so that its weighted sum, in units of 2^-SPAN_BITS, fits 31 bits).
struct colour_rows {
    row_weights weights;
    int coarse;
};

// Row r moves in a straight line from one value to the next over its 2^r
// frames, so that its spectrum falls as sinc^4 above its band: far enough
// that the rows' own nulls (at multiples of rate / 2^r) stay buried under
// the rows whose band it is. Pink weighs every row alike (each row a band
// of equal power per octave: 3 dB an octave); brown multiplies the weight by
// sqrt(2) from row to row, which doubles each band's power against the one
// above it (6 dB an octave).
inline constexpr std::array<colour_rows, COLOURS> colours = {{
    {{1}, 0},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
    {{2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64, 91}, 4},
}};

// A colour's weighted sum S of its rows is brought to the sine table's
// peak as (S * factor) >> shift, with the largest shift at which the
// product of the largest sum still fits 31 bits: the noise never exceeds
// 524287, as a tone never exceeds the table's peak.
struct colour_scale {
    int32_t factor;
    int shift;
};

constexpr int64_t bound_of(const colour_rows& c, int from_row = 0) {
    int64_t sum = 0;
    for (int r = from_row; r < NOISE_ROWS; ++r) sum += c.weights[static_cast<std::size_t>(r)];
    return sum * (ROW_BOUND >> c.coarse);
}

constexpr colour_scale scale_for(const colour_rows& c) {
    const int64_t bound = bound_of(c);
    colour_scale best{0, 0};
    for (int shift = 0; shift < 31; ++shift) {
        const int64_t factor = (int64_t{ST_PEAK} << shift) / bound;
        if (factor * bound > INT32_MAX) break;
        best = {static_cast<int32_t>(factor), shift};
    }
    return best;
}

inline constexpr std::array<colour_scale, COLOURS> scales = {scale_for(colours[0]), scale_for(colours[1]),
                                                             scale_for(colours[2])};

// Every colour's largest sum times its factor fits 31 bits and comes out
// within the table's peak, and the sum of its moving rows fits 31 bits in
// units of 2^-SPAN_BITS.
constexpr bool scales_fit() {
    for (std::size_t c = 0; c < COLOURS; ++c) {
        const int64_t top = bound_of(colours[c]) * scales[c].factor;
        if (scales[c].factor <= 0 || top > INT32_MAX || (top >> scales[c].shift) > ST_PEAK) return false;
        if ((bound_of(colours[c], 1) << SPAN_BITS) > INT32_MAX) return false;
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

// The stream of one row of one channel; its 32 bits a draw give the two
// ears' values.
constexpr uint32_t row_key(int32_t channel, int row) {
    return mix32(mix32(static_cast<uint32_t>(channel)) + static_cast<uint32_t>(row + 1) * 0x9E3779B9u);
}

// The random bits of a row's value at an index: the mix, then a further
// round of shift, multiply and shift. The mix alone is not enough for a
// counter: indices a multiple of 65535 apart share half their bits after
// its first step often enough that their mixes correlate (by about 2 %,
// which minutes of noise show), and the noise would come back after such a
// lag. The further round breaks up what such a pair still has in common.
constexpr uint32_t row_bits(uint32_t key, uint32_t index) {
    uint32_t x = mix32(index ^ key);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 16;
    return x;
}

// One ear's value from a draw's bits: the left ear takes the high half, the
// right ear the low half, each less 32768.
constexpr int32_t ear_value(uint32_t bits, std::size_t ear) {
    return static_cast<int32_t>(ear == 0 ? bits >> 16 : bits & 0xFFFFu) - ROW_BOUND;
}

constexpr int32_t row_value(uint32_t key, uint32_t index, std::size_t ear) {
    return ear_value(row_bits(key, index), ear);
}

// The index of the value that row r moves away from at frame count p, and
// of the one it moves toward: the next, wrapping as the frame count wraps,
// so that the row runs on smoothly through the wrap of the frame count.
constexpr uint32_t row_from(uint32_t position, int row) { return position >> row; }
constexpr uint32_t row_toward(uint32_t position, int row) { return (position + (1u << row)) >> row; }

// Row r's weighed value at frame count p, for r >= 1, in units of
// 2^-SPAN_BITS: w * 2^(SPAN_BITS - r) * (a * (2^r - f) + b * f), a and b
// the values it moves between and f the frames since it left a. Wraps
// modulo 2^32 term by term; a colour's sum of these fits 31 bits.
constexpr uint32_t moving_term(int32_t weight, int row, int32_t from, int32_t toward, uint32_t frames_in) {
    const auto a = static_cast<uint32_t>(from);
    const auto d = static_cast<uint32_t>(toward) - a;
    return static_cast<uint32_t>(weight) * ((a << row) + d * frames_in) << (SPAN_BITS - row);
}

// The per-frame change of that value while the row moves from a to b.
constexpr uint32_t moving_slope(int32_t weight, int row, int32_t from, int32_t toward) {
    return static_cast<uint32_t>(weight) * (static_cast<uint32_t>(toward) - static_cast<uint32_t>(from))
           << (SPAN_BITS - row);
}

// A colour's noise from its row 0 value and the sum of its moving rows.
constexpr int32_t colour_sum(const colour_rows& c, int32_t first, uint32_t moving) {
    return c.weights[0] * (first >> c.coarse) + (static_cast<int32_t>(moving) >> SPAN_BITS);
}

// The rows up to the last one that either colour weighs: white needs one.
constexpr int rows_in_use(const row_weights& a, const row_weights& b) {
    int rows = 1;
    for (int r = 0; r < NOISE_ROWS; ++r)
        if (a[static_cast<std::size_t>(r)] != 0 || b[static_cast<std::size_t>(r)] != 0) rows = r + 1;
    return rows;
}

constexpr int32_t normalised(int32_t sum, const colour_scale& scale) { return (sum * scale.factor) >> scale.shift; }

constexpr int32_t clamp_colour(int32_t colour) { return colour >= 0 && colour < COLOURS ? colour : noise_white; }

// Both ears' rows from row 1 up as they stand at a frame count, kept as
// their weighted sums for the voice's colour and for the colour it blends
// into, with the per-frame change of each sum (row 0 changes every frame
// and is drawn afresh each time). Each of these rows moves by the same step
// each frame until it reaches the value it moves toward, when it draws the
// next one and only the sums' steps change. The eight-frame loop keeps rows
// 3 and up in the same way with vectors of its own.
struct moving_rows {
    std::array<uint32_t, NOISE_ROWS> keys;
    std::array<std::array<int32_t, NOISE_ROWS>, 2> toward;
    // Each row's share of the steps below, so that a row that turns takes
    // out its own share without working it out again.
    std::array<std::array<uint32_t, NOISE_ROWS>, 2> row_slope_own, row_slope_blend;
    std::array<uint32_t, 2> moving_own, moving_blend, slope_own, slope_blend;
    int rows;  // the rows in use; the others weigh nothing

    void start(int32_t channel, uint32_t position, const colour_rows& own, const colour_rows& blend) {
        rows = rows_in_use(own.weights, blend.weights);
        for (int r = 0; r < rows; ++r) keys[static_cast<std::size_t>(r)] = row_key(channel, r);
        for (std::size_t ear = 0; ear < 2; ++ear) {
            moving_own[ear] = moving_blend[ear] = slope_own[ear] = slope_blend[ear] = 0;
            for (int r = 1; r < rows; ++r) {
                const auto i = static_cast<std::size_t>(r);
                const int32_t a = row_value(keys[i], row_from(position, r), ear);
                const int32_t b = toward[ear][i] = row_value(keys[i], row_toward(position, r), ear);
                const uint32_t frames_in = position & ((1u << r) - 1);
                moving_own[ear] += moving_term(own.weights[i], r, a >> own.coarse, b >> own.coarse, frames_in);
                row_slope_own[ear][i] = moving_slope(own.weights[i], r, a >> own.coarse, b >> own.coarse);
                slope_own[ear] += row_slope_own[ear][i];
                moving_blend[ear] += moving_term(blend.weights[i], r, a >> blend.coarse, b >> blend.coarse, frames_in);
                row_slope_blend[ear][i] = moving_slope(blend.weights[i], r, a >> blend.coarse, b >> blend.coarse);
                slope_blend[ear] += row_slope_blend[ear][i];
            }
        }
    }

    // Whether some row reaches its value at `position`.
    bool turns_at(uint32_t position) const { return (position & 1) == 0 && rows > 1; }

    // The frame count has reached `position`, where turns_at: the rows that
    // reached their value there set out toward the next, and the sums' steps
    // change with them. (The sums themselves run on in the loop.)
    template <bool Blending>
    void turn(uint32_t position, const colour_rows& own, const colour_rows& blend) {
        const int changed = std::min(std::countr_zero(position), rows - 1);
        for (int r = 1; r <= changed; ++r) {
            const auto i = static_cast<std::size_t>(r);
            for (std::size_t ear = 0; ear < 2; ++ear) {
                const int32_t b = toward[ear][i];
                const int32_t next = toward[ear][i] = row_value(keys[i], row_toward(position, r), ear);
                const uint32_t own_share = moving_slope(own.weights[i], r, b >> own.coarse, next >> own.coarse);
                slope_own[ear] += own_share - row_slope_own[ear][i];
                row_slope_own[ear][i] = own_share;
                if constexpr (Blending) {
                    const uint32_t share = moving_slope(blend.weights[i], r, b >> blend.coarse, next >> blend.coarse);
                    slope_blend[ear] += share - row_slope_blend[ear][i];
                    row_slope_blend[ear][i] = share;
                }
            }
        }
    }
};

// Whether a voice is crossfading between colours, or holds a crossfade
// part-way: otherwise its own colour alone sounds.
constexpr bool blends(const noise_voice& v) { return v.blend != 0 || v.blend_inc != 0; }

// A voice that starts fresh noise (not handed on from a noise before it)
// draws from its own start frame on the context's clock, so that noise that
// starts again later in a session is new noise, never a repeat.
inline void start_noise(noise_voice* v) {
    if (v->started) return;
    v->position = static_cast<uint32_t>(v->time);
    v->started = 1;
}

}  // namespace zoverar

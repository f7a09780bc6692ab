// The noise voice's loop for processors with AVX2: eight frames a step,
// each step starting at a frame count that is a multiple of eight, with
// each colour's weights, dropped bits and scale fixed at compile time.
//
// Row 0 is drawn afresh for every frame, one draw for both ears (the left
// takes its high half, the right its low half). Rows 1, 2 and 3 stay within
// a step between values whose indices the step knows: row 1 passes through
// five of them, row 2 through three and row 3 through two, and the first of
// each the step before drew already. So a step draws seven values for both
// ears, in one vector, and keeps the last step's. Each lane then pairs the
// two values a row lies between as 16-bit halves and weighs them with one
// multiply-add: w * 2^(SPAN_BITS - r) * ((2^r - f) * a + f * b) is the row's
// share of the moving sum, exactly, and every weight fits 16 bits. The rows
// from row 4 up are kept as the one-frame loop keeps them, once a step (both
// ears and both colours side by side in the four lanes of one small vector),
// and spread over the lanes of the step.
#include "noise.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "noise_rows.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace zoverar {

namespace {

constexpr int LANES = 8;
constexpr int LOW_ROWS = 3;  // rows 1 to 3 are drawn in the lanes

constexpr int32_t as_lane(uint32_t x) { return static_cast<int32_t>(x); }

// mix32 lane by lane.
AVX2_INLINE __m256i mix_lanes(__m256i x) {
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(0x7FEB352D));
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(as_lane(0x846CA68Bu)));
    return _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
}

// row_bits lane by lane.
AVX2_INLINE __m256i row_hashes(__m256i key, __m256i index) {
    __m256i x = mix_lanes(_mm256_xor_si256(index, key));
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(0x2C1B3C6D));
    return _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
}

// mix32 in four lanes.
AVX2_INLINE __m128i mix_lanes(__m128i x) {
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 16));
    x = _mm_mullo_epi32(x, _mm_set1_epi32(0x7FEB352D));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 15));
    x = _mm_mullo_epi32(x, _mm_set1_epi32(as_lane(0x846CA68Bu)));
    return _mm_xor_si128(x, _mm_srli_epi32(x, 16));
}

// row_value in four lanes: own left, own right, blend left, blend right,
// each ear's half of the same draw.
AVX2_INLINE __m128i row_values(__m128i key, __m128i index) {
    __m128i bits = mix_lanes(_mm_xor_si128(index, key));
    bits = _mm_xor_si128(bits, _mm_srli_epi32(bits, 15));
    bits = _mm_mullo_epi32(bits, _mm_set1_epi32(0x2C1B3C6D));
    bits = _mm_xor_si128(bits, _mm_srli_epi32(bits, 16));
    const __m128i halves = _mm_srli_epi32(_mm_sllv_epi32(bits, _mm_setr_epi32(0, 16, 0, 16)), 16);
    return _mm_sub_epi32(halves, _mm_set1_epi32(ROW_BOUND));
}

// x times a weight known at compile time.
template <int32_t W>
AVX2_INLINE __m256i times(__m256i x) {
    if constexpr (W == 1) return x;
    else if constexpr (std::has_single_bit(static_cast<uint32_t>(W)))
        return _mm256_slli_epi32(x, std::countr_zero(static_cast<uint32_t>(W)));
    else
        return _mm256_mullo_epi32(x, _mm256_set1_epi32(W));
}

// Whether a colour weighs any row above row 0.
constexpr bool has_moving(const colour_rows& c) {
    for (int r = 1; r < NOISE_ROWS; ++r)
        if (c.weights[static_cast<std::size_t>(r)] != 0) return true;
    return false;
}

// The multiply-add weights of low row r in each lane: the 16-bit pair
// (w * 2^(SPAN_BITS - r) * (2^r - f), w * 2^(SPAN_BITS - r) * f), f the
// lane's frames since the row left its value (a step starts where rows 1
// to 3 have just turned).
template <int Row>
__attribute__((target("avx2"))) __m256i low_weights(int32_t weight) {
    int16_t pairs[2 * LANES];
    for (int j = 0; j < LANES; ++j) {
        const int f = j & ((1 << Row) - 1);
        const int32_t unit = weight << (SPAN_BITS - Row);
        pairs[2 * j] = static_cast<int16_t>(unit * ((1 << Row) - f));
        pairs[2 * j + 1] = static_cast<int16_t>(unit * f);
    }
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs));
}

// Every low row's weights fit a 16-bit signed half.
constexpr bool low_weights_fit() {
    for (const colour_rows& c : colours)
        for (int r = 1; r <= LOW_ROWS; ++r)
            if ((int64_t{c.weights[static_cast<std::size_t>(r)]} << SPAN_BITS) > INT16_MAX) return false;
    return true;
}
static_assert(low_weights_fit());

// A colour's share of the work: its multiply-add weights and its moving
// sum's low rows from the lanes' value pairs.
template <int C>
struct colour_lanes {
    static constexpr const colour_rows& rows = colours[C];
    static constexpr bool moving = has_moving(colours[C]);
    __m256i weights_1, weights_2, weights_3;

    AVX2_INLINE void start() {
        weights_1 = low_weights<1>(rows.weights[1]);
        weights_2 = low_weights<2>(rows.weights[2]);
        weights_3 = low_weights<3>(rows.weights[3]);
    }

    // The low rows' share of the moving sum from the value pairs (from in
    // the low half, toward in the high) of rows 1, 2 and 3.
    AVX2_INLINE __m256i low_terms(__m256i pairs_1, __m256i pairs_2, __m256i pairs_3) const {
        if constexpr (rows.coarse != 0) {
            pairs_1 = _mm256_srai_epi16(pairs_1, rows.coarse);
            pairs_2 = _mm256_srai_epi16(pairs_2, rows.coarse);
            pairs_3 = _mm256_srai_epi16(pairs_3, rows.coarse);
        }
        return _mm256_add_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(pairs_1, weights_1), _mm256_madd_epi16(pairs_2, weights_2)),
            _mm256_madd_epi16(pairs_3, weights_3));
    }

    // colour_sum then normalised, from row 0's value in the high half with
    // its sign bit flipped (so that the high half is the row value) and the
    // moving sum.
    AVX2_INLINE static __m256i noise(__m256i first_flipped, __m256i moving_sum) {
        __m256i sum = times<rows.weights[0]>(_mm256_srai_epi32(first_flipped, 16 + rows.coarse));
        if constexpr (moving) sum = _mm256_add_epi32(sum, _mm256_srai_epi32(moving_sum, SPAN_BITS));
        return _mm256_srai_epi32(_mm256_mullo_epi32(sum, _mm256_set1_epi32(scales[C].factor)), scales[C].shift);
    }
};

// The rows from row 4 up, kept as moving_rows keeps the rows from row 1 up,
// its four sums (and their steps) side by side: the own colour's left and
// right, then the blend colour's. Each lane adds up the same terms modulo
// 2^32. Each row has the value after the one it moves toward drawn already,
// so that a turn waits for no draw: the draw for the turn after runs beside
// the rest of the work.
constexpr int UPPER = LOW_ROWS + 1;

struct upper_rows {
    __m128i moving, slope;
    __m128i keys[NOISE_ROWS], toward[NOISE_ROWS], after[NOISE_ROWS], row_slope[NOISE_ROWS];
    __m128i weights[NOISE_ROWS];  // each lane's weight times 2^(SPAN_BITS - r)
    __m128i coarse;               // each lane's colour's dropped bits
    int rows;
};

AVX2_INLINE __m128i row_shares(const upper_rows& u, int r, __m128i from, __m128i toward, uint32_t frames_in,
                               __m128i* slope) {
    const __m128i a = _mm_srav_epi32(from, u.coarse);
    const __m128i d = _mm_sub_epi32(_mm_srav_epi32(toward, u.coarse), a);
    *slope = _mm_mullo_epi32(d, u.weights[r]);
    const __m128i along = _mm_add_epi32(_mm_sll_epi32(a, _mm_cvtsi32_si128(r)),
                                        _mm_mullo_epi32(d, _mm_set1_epi32(as_lane(frames_in))));
    return _mm_mullo_epi32(along, u.weights[r]);
}

AVX2_INLINE void start_upper(upper_rows* u, int32_t channel, uint32_t position, const colour_rows& own,
                             const colour_rows& blend) {
    u->rows = rows_in_use(own.weights, blend.weights);
    u->moving = u->slope = _mm_setzero_si128();
    u->coarse = _mm_setr_epi32(own.coarse, own.coarse, blend.coarse, blend.coarse);
    for (int r = UPPER; r < u->rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        u->keys[r] = _mm_set1_epi32(as_lane(row_key(channel, r)));
        const auto weighed = [r](int32_t w) { return as_lane(static_cast<uint32_t>(w) << (SPAN_BITS - r)); };
        u->weights[r] = _mm_setr_epi32(weighed(own.weights[i]), weighed(own.weights[i]), weighed(blend.weights[i]),
                                       weighed(blend.weights[i]));
        const __m128i from = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_from(position, r))));
        u->toward[r] = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_toward(position, r))));
        u->after[r] = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_toward(position + (1u << r), r))));
        u->moving = _mm_add_epi32(
            u->moving, row_shares(*u, r, from, u->toward[r], position & ((1u << r) - 1), &u->row_slope[r]));
        u->slope = _mm_add_epi32(u->slope, u->row_slope[r]);
    }
}

// The upper rows over one step to `position`, a multiple of eight: the sums
// run on by eight steps, and the rows that reach their value there turn.
AVX2_INLINE void advance_upper(upper_rows* u, uint32_t position) {
    u->moving = _mm_add_epi32(u->moving, _mm_slli_epi32(u->slope, 3));
    const int turned = std::min(std::countr_zero(position), u->rows - 1);
    for (int r = UPPER; r <= turned; ++r) {
        const __m128i from = u->toward[r];
        u->toward[r] = u->after[r];
        u->after[r] = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_toward(position + (1u << r), r))));
        __m128i share;
        row_shares(*u, r, from, u->toward[r], 0, &share);
        u->slope = _mm_add_epi32(u->slope, _mm_sub_epi32(share, u->row_slope[r]));
        u->row_slope[r] = share;
    }
}

// Sum `which` of the upper rows at each frame of the step: lane j holds it
// j frames on.
AVX2_INLINE __m256i upper_lanes(const upper_rows& u, int which) {
    const __m256i index = _mm256_set1_epi32(which);
    const __m256i moving = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(u.moving), index);
    const __m256i slope = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(u.slope), index);
    return _mm256_add_epi32(moving, _mm256_mullo_epi32(slope, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// The draws of rows 1 to 3 that a step makes, by lane: row 1's at indices
// p/2 + 1..4, row 2's at p/4 + 1..2, row 3's at p/8 + 1 (lane 7 again row
// 3's), each index wrapping as its row's index does. The values each row
// leaves at the step's start are the last step's lanes 3, 5 and 6.
struct low_draw {
    __m256i keys, shifts, ahead, wrap;

    AVX2_INLINE void start(int32_t channel) {
        const int32_t k1 = as_lane(row_key(channel, 1)), k2 = as_lane(row_key(channel, 2)),
                      k3 = as_lane(row_key(channel, 3));
        keys = _mm256_setr_epi32(k1, k1, k1, k1, k2, k2, k3, k3);
        shifts = _mm256_setr_epi32(1, 1, 1, 1, 2, 2, 3, 3);
        ahead = _mm256_setr_epi32(1, 2, 3, 4, 1, 2, 1, 1);
        wrap = _mm256_setr_epi32(as_lane(~0u >> 1), as_lane(~0u >> 1), as_lane(~0u >> 1), as_lane(~0u >> 1),
                                 as_lane(~0u >> 2), as_lane(~0u >> 2), as_lane(~0u >> 3), as_lane(~0u >> 3));
    }

    AVX2_INLINE __m256i index(uint32_t position) const {
        return _mm256_and_si256(_mm256_add_epi32(_mm256_srlv_epi32(_mm256_set1_epi32(as_lane(position)), shifts), ahead),
                                wrap);
    }
};

// Row 0's draws of the step from frame count `position`.
AVX2_INLINE __m256i first_draws(__m256i key, uint32_t position) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return row_hashes(key, _mm256_add_epi32(_mm256_set1_epi32(as_lane(position)), lane));
}

template <int Own, int Into, bool Blending>
__attribute__((target("avx2"))) void noise_render_avx2(noise_voice* v, int32_t steps, int32_t* mix) {
    using own_lanes = colour_lanes<Own>;
    using into_lanes = colour_lanes<Into>;
    constexpr bool moving = own_lanes::moving || (Blending && into_lanes::moving);
    own_lanes own;
    into_lanes into;
    own.start();
    into.start();
    uint32_t position = v->position;
    upper_rows upper;
    start_upper(&upper, v->channel, position, colours[Own], colours[Into]);
    const __m256i first_key = _mm256_set1_epi32(as_lane(row_key(v->channel, 0)));
    const __m256i flip = _mm256_set1_epi32(as_lane(0x80000000u));
    const __m256i flip_halves = _mm256_set1_epi32(as_lane(0x80008000u));

    low_draw draw;
    draw.start(v->channel);
    __m256i last = _mm256_setzero_si256();  // the last step's draw of rows 1 to 3
    if constexpr (moving) last = row_hashes(draw.keys, draw.index(position - LANES));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Each row's from-value by lane: lane 0 row 1's from the last step, 1 to
    // 3 this step's; lane 4 row 2's from the last, 5 this; 6 row 3's.
    const __m256i from_this = _mm256_setr_epi32(0, 0, 1, 2, 0, 4, 0, 0);
    const __m256i from_last = _mm256_setr_epi32(3, 0, 0, 0, 5, 0, 6, 0);
    const __m256i spread_1 = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i spread_2 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
    const __m256i spread_3 = _mm256_set1_epi32(6);
    // Unpacking lanes 0, 1 | 4, 5 of the left and right samples gives frames
    // 0 to 3 interleaved; so the frames go into that order first.
    const __m256i mix_order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);

    const auto inc = static_cast<uint32_t>(v->amp_inc);
    const auto blend_inc = static_cast<uint32_t>(v->blend_inc);
    __m256i amp = _mm256_add_epi32(_mm256_set1_epi32(as_lane(v->amp)),
                                   _mm256_mullo_epi32(_mm256_set1_epi32(as_lane(inc)), lane));
    __m256i blend = _mm256_add_epi32(_mm256_set1_epi32(as_lane(v->blend)),
                                     _mm256_mullo_epi32(_mm256_set1_epi32(as_lane(blend_inc)), lane));
    const __m256i amp_leap = _mm256_set1_epi32(as_lane(inc * LANES));
    const __m256i blend_leap = _mm256_set1_epi32(as_lane(blend_inc * LANES));

    // Each step's draws are made two steps ahead, so that their long chains
    // of work run beside the rest of the steps before.
    __m256i next_first = first_draws(first_key, position), after_first = first_draws(first_key, position + LANES);
    __m256i next_drawn = _mm256_setzero_si256(), after_drawn = _mm256_setzero_si256();
    if constexpr (moving) {
        next_drawn = row_hashes(draw.keys, draw.index(position));
        after_drawn = row_hashes(draw.keys, draw.index(position + LANES));
    }
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        const __m256i share = _mm256_srli_epi32(blend, 21);
        const __m256i first_bits = next_first;
        next_first = after_first;
        after_first = first_draws(first_key, position + 2 * LANES);
        __m256i drawn = _mm256_setzero_si256(), from = _mm256_setzero_si256();
        if constexpr (moving) {
            drawn = next_drawn;
            next_drawn = after_drawn;
            after_drawn = row_hashes(draw.keys, draw.index(position + 2 * LANES));
            from = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(drawn, from_this),
                                      _mm256_permutevar8x32_epi32(last, from_last), 0x51);
            last = drawn;
        }
        __m256i noise[2];
        // Both ears in one stretch of code, whose chains of work interleave.
#pragma GCC unroll 2
        for (int ear = 0; ear < 2; ++ear) {
            // The ear's half of each draw in the high half of its lane.
            const __m256i first = _mm256_xor_si256(ear == 0 ? first_bits : _mm256_slli_epi32(first_bits, 16), flip);
            __m256i own_moving = _mm256_setzero_si256(), into_moving = _mm256_setzero_si256();
            if constexpr (moving) {
                // Each lane's from-value in its low half, toward-value in its
                // high half, as signed 16-bit row values.
                const __m256i halves =
                    ear == 0 ? _mm256_blend_epi16(_mm256_srli_epi32(from, 16), drawn, 0xAA)
                             : _mm256_blend_epi16(from, _mm256_slli_epi32(drawn, 16), 0xAA);
                const __m256i pairs = _mm256_xor_si256(halves, flip_halves);
                const __m256i pairs_1 = _mm256_permutevar8x32_epi32(pairs, spread_1);
                const __m256i pairs_2 = _mm256_permutevar8x32_epi32(pairs, spread_2);
                const __m256i pairs_3 = _mm256_permutevar8x32_epi32(pairs, spread_3);
                if constexpr (own_lanes::moving)
                    own_moving = _mm256_add_epi32(upper_lanes(upper, ear), own.low_terms(pairs_1, pairs_2, pairs_3));
                if constexpr (Blending && into_lanes::moving)
                    into_moving =
                        _mm256_add_epi32(upper_lanes(upper, ear + 2), into.low_terms(pairs_1, pairs_2, pairs_3));
            }
            noise[ear] = own_lanes::noise(first, own_moving);
            if constexpr (Blending) {
                const __m256i other = into_lanes::noise(first, into_moving);
                const __m256i toward = _mm256_mullo_epi32(_mm256_sub_epi32(other, noise[ear]), share);
                noise[ear] = _mm256_add_epi32(noise[ear], _mm256_srai_epi32(toward, 11));
            }
        }
        const __m256i factors = _mm256_srli_epi32(amp, 20);
        const __m256i left = _mm256_permutevar8x32_epi32(_mm256_mullo_epi32(factors, noise[0]), mix_order);
        const __m256i right = _mm256_permutevar8x32_epi32(_mm256_mullo_epi32(factors, noise[1]), mix_order);
        auto* first_half = reinterpret_cast<__m256i*>(mix);
        auto* second_half = reinterpret_cast<__m256i*>(mix + LANES);
        _mm256_storeu_si256(first_half,
                            _mm256_add_epi32(_mm256_loadu_si256(first_half), _mm256_unpacklo_epi32(left, right)));
        _mm256_storeu_si256(second_half,
                            _mm256_add_epi32(_mm256_loadu_si256(second_half), _mm256_unpackhi_epi32(left, right)));
        amp = _mm256_add_epi32(amp, amp_leap);
        if constexpr (Blending) blend = _mm256_add_epi32(blend, blend_leap);
        position += LANES;
        if constexpr (moving) advance_upper(&upper, position);
    }
    v->position = position;
    v->amp += static_cast<uint32_t>(steps) * LANES * inc;
    if constexpr (Blending) v->blend += static_cast<uint32_t>(steps) * LANES * blend_inc;
}

using render_loop = void (*)(noise_voice*, int32_t, int32_t*);

template <int Own, int... Into>
constexpr std::array<render_loop, COLOURS> blending_row(std::integer_sequence<int, Into...>) {
    return {noise_render_avx2<Own, Into, true>...};
}

template <int... Own>
constexpr std::array<std::array<render_loop, COLOURS>, COLOURS> blending_table(std::integer_sequence<int, Own...> c) {
    return {blending_row<Own>(c)...};
}

template <int... Own>
constexpr std::array<render_loop, COLOURS> steady_table(std::integer_sequence<int, Own...>) {
    return {noise_render_avx2<Own, Own, false>...};
}

// The loops by colour: steady by the own colour, blending by the own and
// the blend colour.
constexpr auto steady_loops = steady_table(std::make_integer_sequence<int, COLOURS>{});
constexpr auto blending_loops = blending_table(std::make_integer_sequence<int, COLOURS>{});

}  // namespace

void noise_gen_avx2(noise_voice* v, int32_t count, int32_t* mix) {
    start_noise(v);
    if (count <= 0) return;
    // One frame at a time up to a frame count that is a multiple of eight.
    const int32_t head = std::min<int32_t>(count, static_cast<int32_t>((0u - v->position) & (LANES - 1)));
    if (head > 0) noise_gen_scalar(v, head, mix);
    const int32_t steps = (count - head) / LANES;
    int32_t* stretch = mix + 2 * static_cast<std::ptrdiff_t>(head);
    if (steps > 0) {
        const auto own = static_cast<std::size_t>(clamp_colour(v->colour));
        if (blends(*v))
            blending_loops[own][static_cast<std::size_t>(clamp_colour(v->blend_colour))](v, steps, stretch);
        else
            steady_loops[own](v, steps, stretch);
    }
    const int32_t rest = count - head - steps * LANES;
    if (rest > 0) noise_gen_scalar(v, rest, stretch + 2 * static_cast<std::ptrdiff_t>(steps) * LANES);
}

}  // namespace zoverar

#endif

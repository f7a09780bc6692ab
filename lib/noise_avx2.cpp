// The noise voice's loop for processors with AVX2: eight frames a step,
// each step starting at a frame count that is a multiple of eight. Through
// such a step every row from row 3 up stays between the same two values, so
// that their sum moves by the same amount each frame: it is kept as the
// one-frame loop keeps it, once a step (both ears and both colours side by
// side in the four lanes of one small vector), and spread over the lanes of
// the step. Rows 0,
// 1 and 2 are drawn in the lanes: row 0's eight values in one vector, and
// the five values of row 1 and three of row 2 that the step passes through
// in another, from which each lane takes the two it lies between.
#include "noise.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "noise_rows.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace zoverar {

namespace {

constexpr int LANES = 8;

constexpr int32_t as_lane(uint32_t x) { return static_cast<int32_t>(x); }

// row_value lane by lane (the mix's last step leaves the high half alone).
AVX2_INLINE __m256i row_values(__m256i key, __m256i index) {
    __m256i x = _mm256_xor_si256(index, key);
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(0x7FEB352D));
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(as_lane(0x846CA68Bu)));
    return _mm256_sub_epi32(_mm256_srli_epi32(x, 16), _mm256_set1_epi32(ROW_BOUND));
}

// moving_term lane by lane for row `Row`, from the raw values it moves
// between and the frames since it left the first.
template <int Row>
AVX2_INLINE __m256i moving_terms(int32_t weight, int coarse, __m256i from, __m256i toward, __m256i frames_in) {
    const __m128i drop = _mm_cvtsi32_si128(coarse);
    const __m256i a = _mm256_sra_epi32(from, drop);
    const __m256i d = _mm256_sub_epi32(_mm256_sra_epi32(toward, drop), a);
    const __m256i along = _mm256_add_epi32(_mm256_slli_epi32(a, Row), _mm256_mullo_epi32(d, frames_in));
    return _mm256_mullo_epi32(along, _mm256_set1_epi32(as_lane(static_cast<uint32_t>(weight) << (SPAN_BITS - Row))));
}

// One colour's noise in each lane: colour_sum, then normalised.
AVX2_INLINE __m256i colour_noise(const colour_rows& c, const colour_scale& scale, __m256i first, __m256i moving) {
    const __m256i own_first =
        _mm256_mullo_epi32(_mm256_sra_epi32(first, _mm_cvtsi32_si128(c.coarse)), _mm256_set1_epi32(c.weights[0]));
    const __m256i sum = _mm256_add_epi32(own_first, _mm256_srai_epi32(moving, SPAN_BITS));
    return _mm256_sra_epi32(_mm256_mullo_epi32(sum, _mm256_set1_epi32(scale.factor)), _mm_cvtsi32_si128(scale.shift));
}

// row_values in four lanes.
AVX2_INLINE __m128i row_values(__m128i key, __m128i index) {
    __m128i x = _mm_xor_si128(index, key);
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 16));
    x = _mm_mullo_epi32(x, _mm_set1_epi32(0x7FEB352D));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 15));
    x = _mm_mullo_epi32(x, _mm_set1_epi32(as_lane(0x846CA68Bu)));
    return _mm_sub_epi32(_mm_srli_epi32(x, 16), _mm_set1_epi32(ROW_BOUND));
}

// The rows from row 3 up, kept as moving_rows keeps the rows from row 1 up,
// its four sums (and their steps) side by side: the own colour's left and
// right, then the blend colour's. Each lane adds up the same terms modulo
// 2^32.
constexpr int UPPER = 3;

struct upper_rows {
    __m128i moving, slope;
    __m128i keys[NOISE_ROWS], toward[NOISE_ROWS], row_slope[NOISE_ROWS];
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
        const int32_t left = as_lane(row_key(channel, 0, r)), right = as_lane(row_key(channel, 1, r));
        u->keys[r] = _mm_setr_epi32(left, right, left, right);
        const auto weighed = [r](int32_t w) { return as_lane(static_cast<uint32_t>(w) << (SPAN_BITS - r)); };
        u->weights[r] = _mm_setr_epi32(weighed(own.weights[i]), weighed(own.weights[i]), weighed(blend.weights[i]),
                                       weighed(blend.weights[i]));
        const __m128i from = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_from(position, r))));
        u->toward[r] = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_toward(position, r))));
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
        u->toward[r] = row_values(u->keys[r], _mm_set1_epi32(as_lane(row_toward(position, r))));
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

// Rows 1 and 2 of a colour in the lanes, as weighed terms of the moving sum.
struct low_rows {
    __m256i from_1, toward_1, from_2, toward_2;
};

AVX2_INLINE __m256i low_terms(const colour_rows& c, const low_rows& rows) {
    const __m256i frames_in_1 = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
    const __m256i frames_in_2 = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3);
    return _mm256_add_epi32(moving_terms<1>(c.weights[1], c.coarse, rows.from_1, rows.toward_1, frames_in_1),
                            moving_terms<2>(c.weights[2], c.coarse, rows.from_2, rows.toward_2, frames_in_2));
}

template <bool Blending>
__attribute__((target("avx2"))) void noise_render_avx2(noise_voice* v, int32_t steps, int32_t* mix) {
    const auto own_index = static_cast<std::size_t>(clamp_colour(v->colour));
    const auto into_index = static_cast<std::size_t>(clamp_colour(Blending ? v->blend_colour : v->colour));
    const colour_rows& own = colours[own_index];
    const colour_rows& into = colours[into_index];
    const colour_scale& own_scale = scales[own_index];
    const colour_scale& into_scale = scales[into_index];
    const bool moving = rows_in_use(own.weights, into.weights) > 1;
    uint32_t position = v->position;
    upper_rows upper;
    start_upper(&upper, v->channel, position, own, into);
    const int32_t first_keys[2] = {as_lane(row_key(v->channel, 0, 0)), as_lane(row_key(v->channel, 1, 0))};

    // Lanes 0 to 4 hold row 1's values at indices p/2 + 0..4, lanes 5 to 7
    // row 2's at p/4 + 0..2, each index wrapping as its row's index does.
    __m256i keys_12[2];
    for (int ear = 0; ear < 2; ++ear) {
        const int32_t k1 = as_lane(row_key(v->channel, ear, 1)), k2 = as_lane(row_key(v->channel, ear, 2));
        keys_12[ear] = _mm256_setr_epi32(k1, k1, k1, k1, k1, k2, k2, k2);
    }
    const __m256i shifts_12 = _mm256_setr_epi32(1, 1, 1, 1, 1, 2, 2, 2);
    const __m256i ahead_12 = _mm256_setr_epi32(0, 1, 2, 3, 4, 0, 1, 2);
    const __m256i wrap_12 = _mm256_setr_epi32(as_lane(~0u >> 1), as_lane(~0u >> 1), as_lane(~0u >> 1),
                                              as_lane(~0u >> 1), as_lane(~0u >> 1), as_lane(~0u >> 2),
                                              as_lane(~0u >> 2), as_lane(~0u >> 2));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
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

    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        const __m256i frames = _mm256_add_epi32(_mm256_set1_epi32(as_lane(position)), lane);
        __m256i noise[2];
        for (int ear = 0; ear < 2; ++ear) {
            const __m256i first = row_values(_mm256_set1_epi32(first_keys[ear]), frames);
            __m256i own_moving = _mm256_setzero_si256(), into_moving = _mm256_setzero_si256();
            if (moving) {
                const __m256i index = _mm256_and_si256(
                    _mm256_add_epi32(_mm256_srlv_epi32(_mm256_set1_epi32(as_lane(position)), shifts_12), ahead_12),
                    wrap_12);
                const __m256i values = row_values(keys_12[ear], index);
                const low_rows low = {
                    _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)),
                    _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(1, 1, 2, 2, 3, 3, 4, 4)),
                    _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(5, 5, 5, 5, 6, 6, 6, 6)),
                    _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7))};
                own_moving = _mm256_add_epi32(upper_lanes(upper, ear), low_terms(own, low));
                if constexpr (Blending)
                    into_moving = _mm256_add_epi32(upper_lanes(upper, ear + 2), low_terms(into, low));
            }
            noise[ear] = colour_noise(own, own_scale, first, own_moving);
            if constexpr (Blending) {
                const __m256i other = colour_noise(into, into_scale, first, into_moving);
                const __m256i share = _mm256_srli_epi32(blend, 21);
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
        if (moving) advance_upper(&upper, position);
    }
    v->position = position;
    v->amp += static_cast<uint32_t>(steps) * LANES * inc;
    if constexpr (Blending) v->blend += static_cast<uint32_t>(steps) * LANES * blend_inc;
}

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
        if (blends(*v))
            noise_render_avx2<true>(v, steps, stretch);
        else
            noise_render_avx2<false>(v, steps, stretch);
    }
    const int32_t rest = count - head - steps * LANES;
    if (rest > 0) noise_gen_scalar(v, rest, stretch + 2 * static_cast<std::ptrdiff_t>(steps) * LANES);
}

}  // namespace zoverar

#endif

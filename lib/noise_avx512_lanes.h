// The noise voice's loop in 16 lanes: sixteen frames a step. Each lane
// draws every row in use afresh at its own frame count, which gives the
// held values of the one-frame loop exactly: row r's index, the count
// shifted right by r, changes where that loop draws anew.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "avx512_lanes.h"
#include "noise_rows.h"

namespace zoverar {
namespace {

// row_value lane by lane: the high half of the mixed index. The mix's last
// step, x ^= x >> 16, leaves the high half as it is, so it is left out.
AVX512_INLINE __m512i row_values(__m512i key, __m512i index) {
    __m512i x = _mm512_xor_si512(index, key);
    x = _mm512_xor_si512(x, _mm512_srli_epi32(x, 16));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(0x7FEB352D));
    x = _mm512_xor_si512(x, _mm512_srli_epi32(x, 15));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(lanes16::as_lane(0x846CA68Bu)));
    return _mm512_sub_epi32(_mm512_srli_epi32(x, 16), _mm512_set1_epi32(ROW_BOUND));
}

// Every weight is 0 or a power of two, so that weighing a row is a left
// shift, and a shift of 32 (which gives 0) weighs it nothing.
constexpr bool weights_are_powers_of_two() {
    for (const row_weights& colour : weights)
        for (int32_t w : colour)
            if (w < 0 || (w != 0 && !std::has_single_bit(static_cast<uint32_t>(w)))) return false;
    return true;
}
static_assert(weights_are_powers_of_two());

constexpr uint32_t weight_shift(int32_t weight) {
    return weight == 0 ? 32 : static_cast<uint32_t>(std::countr_zero(static_cast<uint32_t>(weight)));
}

// normalised lane by lane.
AVX512_INLINE __m512i normalised_lanes(__m512i sum, const colour_scale& scale) {
    return _mm512_srai_epi32(_mm512_mullo_epi32(sum, _mm512_set1_epi32(scale.factor)),
                             static_cast<unsigned>(scale.shift));
}

// Renders `steps` times sixteen frames; `Blending` as the one-frame loop
// takes it.
template <bool Blending>
AVX512_LANES void noise_render_lanes(noise_voice* v, int32_t steps, int32_t* mix) {
    using namespace lanes16;
    const auto own = static_cast<std::size_t>(clamp_colour(v->colour));
    const auto into = static_cast<std::size_t>(clamp_colour(v->blend_colour));
    const row_weights& own_weights = weights[own];
    const row_weights& blend_weights = Blending ? weights[into] : weights[own];
    const int rows = rows_in_use(own_weights, blend_weights);
    uint32_t keys[2][NOISE_ROWS];
    for (int ear = 0; ear < 2; ++ear)
        for (int r = 0; r < rows; ++r) keys[ear][r] = row_key(v->channel, ear, r);
    uint32_t own_shifts[NOISE_ROWS], blend_shifts[NOISE_ROWS];
    for (std::size_t r = 0; r < NOISE_ROWS; ++r) {
        own_shifts[r] = weight_shift(own_weights[r]);
        blend_shifts[r] = weight_shift(blend_weights[r]);
    }

    __m512i position = progression_lanes(v->position, 1);
    linear_lanes amp = linear_lanes_of(v->amp, v->amp_inc);
    linear_lanes blend = linear_lanes_of(v->blend, v->blend_inc);
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        __m512i noise[2];
        for (int ear = 0; ear < 2; ++ear) {
            __m512i own_sum = _mm512_setzero_si512();
            __m512i blend_sum = _mm512_setzero_si512();
            for (int r = 0; r < rows; ++r) {
                const __m512i index = _mm512_srlv_epi32(position, _mm512_set1_epi32(r));
                const __m512i value = row_values(_mm512_set1_epi32(as_lane(keys[ear][r])), index);
                const __m512i own_shift = _mm512_set1_epi32(as_lane(own_shifts[r]));
                own_sum = _mm512_add_epi32(own_sum, _mm512_sllv_epi32(value, own_shift));
                if constexpr (Blending) {
                    const __m512i blend_shift = _mm512_set1_epi32(as_lane(blend_shifts[r]));
                    blend_sum = _mm512_add_epi32(blend_sum, _mm512_sllv_epi32(value, blend_shift));
                }
            }
            noise[ear] = normalised_lanes(own_sum, scales[own]);
            if constexpr (Blending) {
                const __m512i other = normalised_lanes(blend_sum, scales[into]);
                const __m512i share = _mm512_srli_epi32(blend.value, 21);
                const __m512i toward = _mm512_mullo_epi32(_mm512_sub_epi32(other, noise[ear]), share);
                noise[ear] = _mm512_add_epi32(noise[ear], _mm512_srai_epi32(toward, 11));
            }
        }
        const __m512i factors = _mm512_srli_epi32(amp.value, 20);
        add_to_mix(mix, _mm512_mullo_epi32(factors, noise[0]), _mm512_mullo_epi32(factors, noise[1]));
        position = _mm512_add_epi32(position, _mm512_set1_epi32(LANES));
        linear_step(&amp);
        if constexpr (Blending) linear_step(&blend);
    }
    // Lane 0 now holds the frame after the last one rendered.
    v->position = first_lane(position);
    v->amp = first_lane(amp.value);
    v->blend = first_lane(blend.value);
}

void noise_gen_lanes(noise_voice* v, int32_t count, int32_t* mix) {
    constexpr int LANES = lanes16::LANES;
    const int32_t steps = count > 0 ? count / LANES : 0;
    if (steps > 0) {
        if (blends(*v))
            noise_render_lanes<true>(v, steps, mix);
        else
            noise_render_lanes<false>(v, steps, mix);
    }
    const int32_t rest = count - steps * LANES;
    if (rest > 0) noise_gen_scalar(v, rest, mix + 2 * static_cast<std::ptrdiff_t>(steps) * LANES);
}

}  // namespace
}  // namespace zoverar

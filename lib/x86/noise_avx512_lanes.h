// The noise voice's loop in 16 lanes: sixteen frames a step. Each lane
// draws every row in use afresh at its own frame count, both values it
// moves between and how far it has come, which gives the running sums of
// the one-frame loop exactly: they are these same terms, added up modulo
// 2^32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "avx512_lanes.h"
#include "noise_rows.h"

namespace zoverar {
namespace {

// mix32 lane by lane.
AVX512_INLINE __m512i mix_lanes(__m512i x) {
    x = _mm512_xor_si512(x, _mm512_srli_epi32(x, 16));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(0x7FEB352D));
    x = _mm512_xor_si512(x, _mm512_srli_epi32(x, 15));
    x = _mm512_mullo_epi32(x, _mm512_set1_epi32(lanes16::as_lane(0x846CA68Bu)));
    return _mm512_xor_si512(x, _mm512_srli_epi32(x, 16));
}

// The two ears' values of a row lane by lane, from row_bits (as it is
// there): the left's in
// the high half, the right's in the low half.
struct ear_values {
    __m512i left, right;
};

AVX512_INLINE ear_values row_values(__m512i key, __m512i index) {
    __m512i bits = mix_lanes(_mm512_xor_si512(index, key));
    bits = _mm512_xor_si512(bits, _mm512_srli_epi32(bits, 15));
    bits = _mm512_mullo_epi32(bits, _mm512_set1_epi32(0x2C1B3C6D));
    bits = _mm512_xor_si512(bits, _mm512_srli_epi32(bits, 16));
    const __m512i bound = _mm512_set1_epi32(ROW_BOUND);
    return {_mm512_sub_epi32(_mm512_srli_epi32(bits, 16), bound),
            _mm512_sub_epi32(_mm512_and_si512(bits, _mm512_set1_epi32(0xFFFF)), bound)};
}

AVX512_INLINE __m512i of_ear(const ear_values& v, int ear) { return ear == 0 ? v.left : v.right; }

// Row r's weighed values in every lane, as moving_term gives them, from the
// raw values it moves between and the frames since it left the first.
AVX512_INLINE __m512i moving_terms(int32_t weight, int row, int coarse, __m512i from, __m512i toward,
                                   __m512i frames_in) {
    using lanes16::as_lane;
    const __m512i a = _mm512_srai_epi32(from, static_cast<unsigned>(coarse));
    const __m512i d = _mm512_sub_epi32(_mm512_srai_epi32(toward, static_cast<unsigned>(coarse)), a);
    const __m512i along =
        _mm512_add_epi32(_mm512_sllv_epi32(a, _mm512_set1_epi32(row)), _mm512_mullo_epi32(d, frames_in));
    return _mm512_mullo_epi32(along, _mm512_set1_epi32(as_lane(static_cast<uint32_t>(weight) << (SPAN_BITS - row))));
}

// colour_sum lane by lane.
AVX512_INLINE __m512i colour_sums(const colour_rows& c, __m512i first, __m512i moving) {
    const __m512i own_first = _mm512_mullo_epi32(_mm512_srai_epi32(first, static_cast<unsigned>(c.coarse)),
                                                 _mm512_set1_epi32(c.weights[0]));
    return _mm512_add_epi32(own_first, _mm512_srai_epi32(moving, SPAN_BITS));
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
    const auto own_index = static_cast<std::size_t>(clamp_colour(v->colour));
    const auto into_index = static_cast<std::size_t>(clamp_colour(Blending ? v->blend_colour : v->colour));
    const colour_rows& own = colours[own_index];
    const colour_rows& into = colours[into_index];
    const int rows = rows_in_use(own.weights, into.weights);
    uint32_t keys[NOISE_ROWS];
    for (int r = 0; r < rows; ++r) keys[r] = row_key(v->channel, r);

    __m512i position = progression_lanes(v->position, 1);
    linear_lanes amp = linear_lanes_of(v->amp, v->amp_inc);
    linear_lanes blend = linear_lanes_of(v->blend, v->blend_inc);
    // Row 0's draws are made two steps ahead, so that their long chains of
    // work run beside the rest of the steps before.
    const __m512i first_key = _mm512_set1_epi32(as_lane(keys[0]));
    ear_values next_first = row_values(first_key, position);
    ear_values after_first = row_values(first_key, _mm512_add_epi32(position, _mm512_set1_epi32(LANES)));
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        const ear_values first = next_first;
        next_first = after_first;
        after_first = row_values(first_key, _mm512_add_epi32(position, _mm512_set1_epi32(2 * LANES)));
        __m512i own_moving[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
        __m512i blend_moving[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
        for (int r = 1; r < rows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const __m512i key = _mm512_set1_epi32(as_lane(keys[r]));
            const ear_values from = row_values(key, _mm512_srli_epi32(position, static_cast<unsigned>(r)));
            const __m512i ahead = _mm512_add_epi32(position, _mm512_set1_epi32(as_lane(1u << r)));
            const ear_values toward = row_values(key, _mm512_srli_epi32(ahead, static_cast<unsigned>(r)));
            const __m512i frames_in = _mm512_and_si512(position, _mm512_set1_epi32(as_lane((1u << r) - 1)));
            for (int ear = 0; ear < 2; ++ear) {
                own_moving[ear] = _mm512_add_epi32(own_moving[ear], moving_terms(own.weights[i], r, own.coarse,
                                                                                 of_ear(from, ear), of_ear(toward, ear),
                                                                                 frames_in));
                if constexpr (Blending)
                    blend_moving[ear] = _mm512_add_epi32(
                        blend_moving[ear], moving_terms(into.weights[i], r, into.coarse, of_ear(from, ear),
                                                        of_ear(toward, ear), frames_in));
            }
        }
        __m512i noise[2];
        for (int ear = 0; ear < 2; ++ear) {
            noise[ear] = normalised_lanes(colour_sums(own, of_ear(first, ear), own_moving[ear]), scales[own_index]);
            if constexpr (Blending) {
                const __m512i other =
                    normalised_lanes(colour_sums(into, of_ear(first, ear), blend_moving[ear]), scales[into_index]);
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
    start_noise(v);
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

// The binaural voice's loop in 16 lanes: sixteen frames a step, with the
// carrier and beat of each frame as 32.16 numbers in its lane.
#pragma once

#include <cstdint>

#include "avx512_lanes.h"
#include "binaural.h"

namespace zoverar {
namespace {

// Renders `steps` times sixteen frames of a voice that steps linearly.
AVX512_LANES void bin_render_lanes(two_tone* v, int32_t steps, int32_t* mix) {
    using namespace lanes16;
    accumulator carrier = accumulator_lanes(v->carrier, v->carrier_frac, v->carrier_inc);
    accumulator half_beat = accumulator_lanes(v->beat, v->beat_frac, v->beat_inc);
    linear_lanes amp = linear_lanes_of(v->amp, v->amp_inc);
    __m512i phase_l = _mm512_set1_epi32(as_lane(v->phase_l));
    __m512i phase_r = _mm512_set1_epi32(as_lane(v->phase_r));
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        const __m512i left = advance_phases(&phase_l, _mm512_add_epi32(carrier.whole, half_beat.whole));
        const __m512i right = advance_phases(&phase_r, _mm512_sub_epi32(carrier.whole, half_beat.whole));
        const __m512i factors = _mm512_srli_epi32(amp.value, 20);
        add_to_mix(mix, sine_samples(left, factors), sine_samples(right, factors));
        accumulator_step(&carrier);
        accumulator_step(&half_beat);
        linear_step(&amp);
    }
    // Lane 0 now holds the frame after the last one rendered.
    v->phase_l = first_lane(phase_l);
    v->phase_r = first_lane(phase_r);
    store_first_lane(carrier, &v->carrier, &v->carrier_frac);
    store_first_lane(half_beat, &v->beat, &v->beat_frac);
    v->amp = first_lane(amp.value);
}

void bin_gen_lanes(bin_voice* v, int32_t count, int32_t* mix) {
    gen_in_stretches<lanes16::LANES>(v, count, mix, bin_gen_scalar, bin_render_lanes);
}

}  // namespace
}  // namespace zoverar

// The pulse voice's loop in 16 lanes: sixteen frames a step, with the
// carrier and the pulse rate of each frame as 32.16 numbers in its lane.
#pragma once

#include <cstdint>

#include "avx512_lanes.h"
#include "pulse.h"

namespace zoverar {
namespace {

// Renders `steps` times sixteen frames of a voice that steps linearly.
AVX512_LANES void pulse_render_lanes(two_tone* v, int32_t steps, int32_t* mix) {
    using namespace lanes16;
    accumulator carrier = accumulator_lanes(v->carrier, v->carrier_frac, v->carrier_inc);
    accumulator rate = accumulator_lanes(v->beat, v->beat_frac, v->beat_inc);
    linear_lanes amp = linear_lanes_of(v->amp, v->amp_inc);
    __m512i phase = _mm512_set1_epi32(as_lane(v->phase_l));
    __m512i pulse_phase = _mm512_set1_epi32(as_lane(v->phase_r));
    // The envelope is (peak - cos + 128) >> 8, cos the sine a quarter on.
    const __m512i quarter = _mm512_set1_epi32(0x40000000);
    const __m512i peak_rounded = _mm512_set1_epi32(ST_PEAK + 128);
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        const __m512i tone_phases = advance_phases(&phase, carrier.whole);
        const __m512i pulse_phases = advance_phases(&pulse_phase, rate.whole);
        const __m512i tone = sine_samples(tone_phases, _mm512_srli_epi32(amp.value, 20));
        const __m512i cosine = sine_readings(_mm512_add_epi32(pulse_phases, quarter));
        const __m512i envelope = _mm512_srai_epi32(_mm512_sub_epi32(peak_rounded, cosine), 8);
        const __m512i sample = _mm512_mullo_epi32(_mm512_srai_epi32(tone, 12), envelope);
        add_to_mix(mix, sample, sample);
        accumulator_step(&carrier);
        accumulator_step(&rate);
        linear_step(&amp);
    }
    // Lane 0 now holds the frame after the last one rendered.
    v->phase_l = first_lane(phase);
    v->phase_r = first_lane(pulse_phase);
    store_first_lane(carrier, &v->carrier, &v->carrier_frac);
    store_first_lane(rate, &v->beat, &v->beat_frac);
    v->amp = first_lane(amp.value);
}

void pulse_gen_lanes(pulse_voice* v, int32_t count, int32_t* mix) {
    gen_in_stretches<lanes16::LANES>(v, count, mix, pulse_gen_scalar, pulse_render_lanes);
}

}  // namespace
}  // namespace zoverar

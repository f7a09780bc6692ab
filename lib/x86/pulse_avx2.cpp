// The pulse voice's loop for processors with AVX2: eight frames a step (the
// lanes in avx2_lanes.h). One phase is the tone's, advanced by the carrier;
// the other the pulse's, advanced by the rate, whose raised cosine is the
// envelope of the tone.
#include "pulse.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include "avx2_lanes.h"
#include "vector_stretches.h"

namespace zoverar {

namespace {

using namespace lanes8;

struct pulse_kind : pulse_phases {
    using pulse_phases::step_1;
    using pulse_phases::step_2;
    AVX2_INLINE static __m256i step_1(__m256i carrier, __m256i) { return carrier; }
    AVX2_INLINE static __m256i step_2(__m256i, __m256i rate) { return rate; }
    AVX2_INLINE static void add_samples(int32_t* mix, __m256i phase, __m256i pulse_phase, __m256i factors) {
        // The envelope is (peak - cos + 128) >> 8, cos the sine a quarter on.
        const __m256i tone = table_samples(phase, factors);
        const __m256i cosine = table_readings(_mm256_add_epi32(pulse_phase, _mm256_set1_epi32(0x40000000)));
        const __m256i envelope = _mm256_srai_epi32(_mm256_sub_epi32(_mm256_set1_epi32(ST_PEAK + 128), cosine), 8);
        const __m256i sample = _mm256_mullo_epi32(_mm256_srai_epi32(tone, 12), envelope);
        add_to_mix(mix, sample, sample);
    }
};

void render(two_tone* v, int32_t steps, int32_t* mix) { render_two_tone<pulse_kind>(v, steps, mix); }

}  // namespace

void pulse_gen_avx2(pulse_voice* v, int32_t count, int32_t* mix) {
    gen_in_stretches<LANES>(v, count, mix, pulse_gen_scalar, render);
}

}  // namespace zoverar

#endif

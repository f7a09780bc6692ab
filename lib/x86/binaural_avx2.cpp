// The binaural voice's loop for processors with AVX2: eight frames a step
// (the lanes in avx2_lanes.h). The left phase advances by the carrier plus
// the beat, the right by the carrier less the beat.
#include "binaural.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include "avx2_lanes.h"
#include "vector_stretches.h"

namespace zoverar {

namespace {

using namespace lanes8;

struct binaural_kind : binaural_phases {
    using binaural_phases::step_1;
    using binaural_phases::step_2;
    AVX2_INLINE static __m256i step_1(__m256i carrier, __m256i half_beat) {
        return _mm256_add_epi32(carrier, half_beat);
    }
    AVX2_INLINE static __m256i step_2(__m256i carrier, __m256i half_beat) {
        return _mm256_sub_epi32(carrier, half_beat);
    }
    AVX2_INLINE static void add_samples(int32_t* mix, __m256i left, __m256i right, __m256i factors) {
        add_to_mix(mix, table_samples(left, factors), table_samples(right, factors));
    }
};

void render(two_tone* v, int32_t steps, int32_t* mix) { render_two_tone<binaural_kind>(v, steps, mix); }

}  // namespace

void bin_gen_avx2(bin_voice* v, int32_t count, int32_t* mix) {
    gen_in_stretches<LANES>(v, count, mix, bin_gen_scalar, render);
}

}  // namespace zoverar

#endif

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

struct binaural_kind {
    static uint32_t p(uint32_t carrier, uint32_t beat) { return carrier + beat; }
    static uint32_t q(uint32_t carrier, uint32_t beat) { return carrier - beat; }
    AVX2_INLINE static __m256i p(__m256i carrier, __m256i beat) { return _mm256_add_epi32(carrier, beat); }
    AVX2_INLINE static __m256i q(__m256i carrier, __m256i beat) { return _mm256_sub_epi32(carrier, beat); }
    AVX2_INLINE static void add_samples(int32_t* mix, __m256i left, __m256i right, __m256i factors) {
        add_to_mix(mix, table_samples(left, factors), table_samples(right, factors));
    }
};

void render(bin_voice* v, int32_t steps, int32_t* mix) {
    two_tone t{v->phase_l, v->phase_r,   v->carrier, v->carrier_frac, v->carrier_inc,
               v->beat,    v->beat_frac, v->beat_inc, v->amp,         v->amp_inc};
    render_two_tone<binaural_kind>(&t, steps, mix);
    v->phase_l = t.phase_p;
    v->phase_r = t.phase_q;
    v->carrier = t.a;
    v->carrier_frac = t.a_frac;
    v->beat = t.b;
    v->beat_frac = t.b_frac;
    v->amp = t.amp;
}

}  // namespace

void bin_gen_avx2(bin_voice* v, int32_t count, int32_t* mix) {
    gen_in_stretches<LANES>(v, count, mix, bin_gen_scalar, render);
}

}  // namespace zoverar

#endif

// The noise voice's loop for processors with AVX-512: sixteen frames a step
// for steady white noise. The sixteen lanes draw every row afresh at every
// frame, which pays for white, one row, alone; the colours of many rows and
// crossfades run faster in the eight-frame loop, which keeps the rows that
// move slowly as running sums, and are handed to it.
#include "noise.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "noise_avx512_lanes.h"

namespace zoverar {

void noise_gen_avx512(noise_voice* v, int32_t count, int32_t* mix) {
#if ZOVERAR_HAVE_AVX2_CODE
    if (clamp_colour(v->colour) != noise_white || blends(*v)) {
        noise_gen_avx2(v, count, mix);
        return;
    }
#endif
    noise_gen_lanes(v, count, mix);
}

}  // namespace zoverar

#endif

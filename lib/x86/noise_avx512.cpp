// The noise voice's loop for processors with AVX-512: sixteen frames a step.
#include "noise.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "noise_avx512_lanes.h"

namespace zoverar {

void noise_gen_avx512(noise_voice* v, int32_t count, int32_t* mix) { noise_gen_lanes(v, count, mix); }

}  // namespace zoverar

#endif

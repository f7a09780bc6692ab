// The binaural voice's loop for processors with AVX-512: sixteen frames a
// step.
#include "binaural.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "binaural_avx512_lanes.h"

namespace zoverar {

void bin_gen_avx512(bin_voice* v, int32_t count, int32_t* mix) { bin_gen_lanes(v, count, mix); }

}  // namespace zoverar

#endif

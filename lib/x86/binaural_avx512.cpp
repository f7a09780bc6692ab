// The binaural voice's loop for processors with AVX-512: sixteen frames a
// step.
#include "binaural.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "binaural_avx512_lanes.h"

namespace zoverar {

void binaural_gen_avx512(binaural_voice* v, int32_t count, int32_t* mix) { binaural_gen_lanes(v, count, mix); }

}  // namespace zoverar

#endif

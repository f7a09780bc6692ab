// The pulse voice's loop for processors with AVX-512: sixteen frames a step.
#include "pulse.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "pulse_avx512_lanes.h"

namespace zoverar {

void pulse_gen_avx512(pulse_voice* v, int32_t count, int32_t* mix) { pulse_gen_lanes(v, count, mix); }

}  // namespace zoverar

#endif

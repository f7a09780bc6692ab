// The dithered reduction for processors with AVX-512: sixteen frames a step.
#include "dither.h"

#if ZOVERAR_HAVE_AVX512_CODE

#include "dither_avx512_lanes.h"

namespace zoverar {

uint16_t dither_reduce_avx512(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    return dither_reduce_lanes(mix, out, frames, d);
}

}  // namespace zoverar

#endif

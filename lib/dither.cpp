// The dithered reduction: the reference loop and the choice of variant.
#include "dither.h"

#include <cstddef>

namespace zoverar {

uint16_t dither_reduce_scalar(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    const std::size_t values = 2 * static_cast<std::size_t>(frames > 0 ? frames : 0);
    for (std::size_t i = 0; i < values; i += 2) {
        d = dither_next(d);
        out[i] = dither_sample(mix[i], d);
        out[i + 1] = dither_sample(mix[i + 1], d);
    }
    return d;
}

uint16_t dither_reduce(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
#if ZOVERAR_HAVE_AVX2_CODE
    if (cpu_has_avx2()) return dither_reduce_avx2(mix, out, frames, d);
#endif
    return dither_reduce_scalar(mix, out, frames, d);
}

}  // namespace zoverar

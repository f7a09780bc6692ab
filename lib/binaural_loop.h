// The per-frame loop of the binaural voice in its variants. `bin_gen` runs
// the fastest one this processor has; every variant gives the same sums and
// leaves the voice in the same state, bit for bit.
#pragma once

#include <cstdint>

#include "binaural.h"
#include "cpu_features.h"

namespace zoverar {

// The reference loop, one frame at a time; the fallback everywhere.
void bin_gen_scalar(bin_voice* v, int32_t count, int32_t* mix);

#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step. Only where cpu_has_avx2().
void bin_gen_avx2(bin_voice* v, int32_t count, int32_t* mix);
#endif

}  // namespace zoverar

// The 16-lane loops' own code, compiled here on the emulation. Nothing in
// this file may bring in the compiler's intrinsics header.
#define ZOVERAR_AVX512_EMULATED
#include "avx512_emulated.h"

#include "x86/binaural_avx512_lanes.h"
#include "x86/dither_avx512_lanes.h"
#include "x86/noise_avx512_lanes.h"
#include "x86/pulse_avx512_lanes.h"

namespace zoverar::testing {

uint16_t dither_reduce_avx512_emulated(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    return dither_reduce_lanes(mix, out, frames, d);
}

void bin_gen_avx512_emulated(bin_voice* v, int32_t count, int32_t* mix) { bin_gen_lanes(v, count, mix); }

void pulse_gen_avx512_emulated(pulse_voice* v, int32_t count, int32_t* mix) { pulse_gen_lanes(v, count, mix); }

void noise_gen_avx512_emulated(noise_voice* v, int32_t count, int32_t* mix) { noise_gen_lanes(v, count, mix); }

}  // namespace zoverar::testing

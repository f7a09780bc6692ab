// The library's 16-lane loops compiled on a portable emulation of their
// instructions, so that they run, and are compared with the one-frame
// loops, on every processor.
#pragma once

#include <cstdint>

#include "binaural.h"
#include "noise.h"
#include "pulse.h"

namespace zoverar::testing {

uint16_t dither_reduce_avx512_emulated(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);
void bin_gen_avx512_emulated(bin_voice* v, int32_t count, int32_t* mix);
void pulse_gen_avx512_emulated(pulse_voice* v, int32_t count, int32_t* mix);
void noise_gen_avx512_emulated(noise_voice* v, int32_t count, int32_t* mix);

}  // namespace zoverar::testing

// Stand-ins for the 16-lane loops: the emulated lanes as they are, and
// copies with one planted fault each, for the tests of the check that
// the loops must pass before a process renders with them.
#pragma once

#include <cstdint>

#include "avx512_emulated.h"
#include "x86/loop_choice.h"

namespace zoverar::testing {

// The 16-lane loops on the emulation, which agree with the one-frame loops.
inline loop_set emulated_wide_loops() {
    return {dither_reduce_avx512_emulated, bin_gen_avx512_emulated, pulse_gen_avx512_emulated,
            noise_gen_avx512_emulated, bed_gen_scalar};
}

// One loop of the emulated set with a fault planted.
struct faulty_set {
    const char* what;
    loop_set loops;
};

inline loop_set with_dither(decltype(loop_set::dither_reduce) f) {
    loop_set s = emulated_wide_loops();
    s.dither_reduce = f;
    return s;
}
inline loop_set with_bin(decltype(loop_set::bin_gen) f) {
    loop_set s = emulated_wide_loops();
    s.bin_gen = f;
    return s;
}
inline loop_set with_pulse(decltype(loop_set::pulse_gen) f) {
    loop_set s = emulated_wide_loops();
    s.pulse_gen = f;
    return s;
}
inline loop_set with_noise(decltype(loop_set::noise_gen) f) {
    loop_set s = emulated_wide_loops();
    s.noise_gen = f;
    return s;
}

inline const faulty_set faulty_sets[] = {
    {"a reduction whose last right sample is one off",
     with_dither([](const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
         const uint16_t end = dither_reduce_avx512_emulated(mix, out, frames, d);
         if (frames > 16) out[2 * frames - 1] = static_cast<int16_t>(out[2 * frames - 1] ^ 1);
         return end;
     })},
    {"a reduction that ends a dither step short",
     with_dither([](const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
         const uint16_t end = dither_reduce_avx512_emulated(mix, out, frames, d);
         return frames > 16 ? static_cast<uint16_t>(end - 1) : end;
     })},
    {"a binaural loop whose sixteenth left sample is one off",
     with_bin([](bin_voice* v, int32_t count, int32_t* mix) {
         bin_gen_avx512_emulated(v, count, mix);
         if (count >= 16) mix[30] += 1;
     })},
    {"a binaural loop that leaves the beat's fraction 1/65536 on",
     with_bin([](bin_voice* v, int32_t count, int32_t* mix) {
         bin_gen_avx512_emulated(v, count, mix);
         if (v->beat_frac < 0xFFFF) ++v->beat_frac;
     })},
    {"a pulse loop whose first sample is one off",
     with_pulse([](pulse_voice* v, int32_t count, int32_t* mix) {
         pulse_gen_avx512_emulated(v, count, mix);
         mix[0] += 1;
     })},
    {"a pulse loop that ends a quarter cycle on in its envelope",
     with_pulse([](pulse_voice* v, int32_t count, int32_t* mix) {
         pulse_gen_avx512_emulated(v, count, mix);
         v->phase_r += 0x40000000u;
     })},
    {"a noise loop whose last left sample is one off",
     with_noise([](noise_voice* v, int32_t count, int32_t* mix) {
         noise_gen_avx512_emulated(v, count, mix);
         if (count >= 16) mix[2 * count - 2] += 1;
     })},
};

}  // namespace zoverar::testing

// The one place where the library chooses the variant of each rendering
// loop (the dithered reduction and the voice loops) for this process.
//
// While the library loads, every loop is set to the best variant short of
// the 16-lane ones that the processor runs and ZOVERAR_SIMD allows. The
// 16-lane loops join only once they have shown, on this processor, that
// they give what the one-frame loops give: the first context made checks
// them on a few fixed states (microseconds), and keeps the lesser variants
// for the whole process if any of them differs. From then on the choice
// stands; rendering reads it and never waits.
#pragma once

#include <cstdint>

#include "binaural.h"
#include "dither.h"
#include "noise.h"
#include "pulse.h"
#include "recording_bed.h"

namespace zoverar {

// One variant of every loop.
struct loop_set {
    uint16_t (*dither_reduce)(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d);
    void (*bin_gen)(bin_voice* v, int32_t count, int32_t* mix);
    void (*pulse_gen)(pulse_voice* v, int32_t count, int32_t* mix);
    void (*noise_gen)(noise_voice* v, int32_t count, int32_t* mix);
    // The recording voice has no 16-lane loop: its best is the 8-lane one
    // in every set, which the check below leaves alone.
    void (*bed_gen)(bed_voice* v, int32_t count, int32_t* mix);
};

// The loops this process renders with.
const loop_set& chosen_loops();

// The best variants short of the 16-lane ones that the processor runs and
// ZOVERAR_SIMD allows: what a process keeps when the 16-lane loops fail.
loop_set lesser_loops();

// Run by every tono_init, before it returns; checks the 16-lane loops the
// first time (thread-safe: concurrent first contexts wait for the one
// check). `ctx` serves the check's noise voices.
void settle_loop_choice(tono_ctx* ctx);

// Whether `wide` gives the one-frame loops' samples and end states on the
// check's fixed states. `ctx` is any context.
bool loops_agree_with_scalar(const loop_set& wide, tono_ctx* ctx);

// Whether the process renders with the 16-lane loops: this processor has
// AVX-512 F, BW and VL, its operating system saves the mask and 512-bit
// registers, the variants are not capped below it, and the loops passed
// their check on this processor when the first context was made (false
// until then). False where the library has no AVX-512 code.
bool cpu_has_avx512();

// For tests, before the first context: `wide` stands in for the processor's
// 16-lane loops, as if the processor ran them, so that a test can see what
// the check makes of a loop that differs.
void stand_in_wide_loops(const loop_set& wide);

}  // namespace zoverar

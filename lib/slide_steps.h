// What every voice type shares for setting up and stepping its slides: the
// conversions of spec values to fixed point, the per-frame steps of a slide
// and the stepping of a 32.16 frequency, one frame at a time or any number
// of frames at once.
#pragma once

#include <cstdint>

#include "fixed.h"

namespace zoverar {

// The cap of a slide's 16.16 frequency steps: a step plus a fraction of at
// most 65535 never exceeds 2147483647. Within it a frequency and its
// fraction step together exactly like one 48-bit number, which the vector
// loop and seeking build on.
constexpr int32_t MAX_FREQ_STEP = 0x7FFF0000;

// Whether a fraction lies in 0..65535, where every frame's step leaves it.
constexpr bool fraction_in_range(int32_t frac) { return frac >= 0 && frac <= 0xFFFF; }

// One frame's step of a 32.16 frequency: adds the 16.16 step to the fraction
// and carries the whole part (floor division, so a negative sum borrows).
inline void step_frequency(int32_t* value, int32_t* frac, int32_t inc) {
    *frac = add_wrap(*frac, inc);
    *value = add_wrap(*value, shr_arith(*frac, 16));
    *frac &= 0xFFFF;
}

// A 32.16 frequency (whole part and fraction) stepped by a 16.16 step once a
// frame, as step_frequency steps it: where it stands after k steps, and the
// wrapped sum of its whole parts before each of them, which is what a phase
// gathers. Exact for a fraction in 0..65535 and a step within MAX_FREQ_STEP.
struct progression {
    int32_t value;
    int32_t frac;
    uint32_t sum;
};
progression progress(int32_t value, int32_t frac, int32_t step, uint32_t k);

// A whole number in floating point limited to -2147483647..2147483647
// (infinities included); NaN, which only a 0/0 could give, becomes 0.
int32_t saturate(double whole);
// A whole number limited to the amplitude range 0..4294967295.
uint32_t clamp_amp(double whole);

// A frequency in hertz as a phase increment per frame at `rate`, to the
// nearest, saturated.
int32_t phase_increment(double hertz, double rate);
// An amplitude in percent of full scale as a fraction of 0xFFFFFFFF,
// rounded down and clamped.
uint32_t amplitude_of_percent(double percent);

// Whether phase_increment() saturates `hertz`: a frequency at or beyond half
// the rate, which is played at that limit instead.
bool increment_saturates(double hertz, double rate);
// Whether amplitude_of_percent() clamps `percent`: above 100 % it plays at
// 100 %, below 0 at 0.
bool amplitude_clamps(double percent);

// The per-frame 16.16 step of a frequency moving by `delta` over `frames`,
// to the nearest, capped at MAX_FREQ_STEP.
int32_t frequency_step(int32_t delta, double frames);

// The per-frame step of an amplitude (or any unsigned share) moving from
// `from` to `to` over `frames`, rounded toward zero so that a slide never
// passes its target.
int32_t amplitude_step(uint32_t from, uint32_t to, double frames);

}  // namespace zoverar

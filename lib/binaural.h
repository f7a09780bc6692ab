// The binaural beat voice: two sine tones, half a beat above and below a
// carrier, one for each ear. Row 0 of the voice types; also every silence.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine.h"
#include "fixed.h"

namespace zoverar {

struct bin_voice : voice {
    uint32_t phase_l;      // left tone's phase; 2^32 is one cycle
    uint32_t phase_r;      // right tone's phase
    int32_t carrier;       // carrier phase increment per frame
    int32_t beat;          // half the beat as a phase increment: +left, -right
    int32_t carrier_frac;  // 1/65536 fractions of `carrier`, during slides
    int32_t beat_frac;     // 1/65536 fractions of `beat`
    uint32_t amp;          // fraction of full scale; 0xFFFFFFFF is 100 %
    int32_t carrier_inc;   // per-frame change of `carrier`, 16.16
    int32_t beat_inc;      // per-frame change of `beat`, 16.16
    int32_t amp_inc;       // per-frame change of `amp`
};

voice* bin_init(tono_ctx* ctx, const char* spec, char** message);
voice* bin_offdup(tono_ctx* ctx, voice* v);
void bin_term(voice* v);
void bin_slide(voice* v, voice* next);
void bin_xfer(voice* from, voice* to);
void bin_gen(voice* v, int32_t count, int32_t* mix);
void bin_dump(voice* v, FILE* out);
void bin_view(const voice* v, double rate, tono_voice_view* out);

// The cap of a slide's 16.16 frequency steps: a step plus a fraction of at
// most 65535 never exceeds 2147483647. Within it a frequency and its
// fraction step together exactly like one 48-bit number, which the vector
// loop and seeking build on.
constexpr int32_t MAX_FREQ_STEP = 0x7FFF0000;

// Whether a fraction lies in 0..65535, where every frame's step leaves it.
constexpr bool fraction_in_range(int32_t frac) { return frac >= 0 && frac <= 0xFFFF; }

// Whether the voice's frequencies step as 48-bit numbers from here on: both
// fractions in range and both steps within the cap, as slides set them up.
constexpr bool steps_linearly(const bin_voice& v) {
    return fraction_in_range(v.carrier_frac) && fraction_in_range(v.beat_frac) && v.carrier_inc <= MAX_FREQ_STEP &&
           v.beat_inc <= MAX_FREQ_STEP;
}

// One frame's step of a 32.16 frequency: adds the 16.16 step to the fraction
// and carries the whole part (floor division, so a negative sum borrows).
inline void step_frequency(int32_t* value, int32_t* frac, int32_t inc) {
    *frac = add_wrap(*frac, inc);
    *value = add_wrap(*value, shr_arith(*frac, 16));
    *frac &= 0xFFFF;
}

// A whole number in floating point limited to -2147483647..2147483647
// (infinities included); NaN, which only a 0/0 could give, becomes 0.
int32_t saturate(double whole);
// A whole number limited to the amplitude range 0..4294967295.
uint32_t clamp_amp(double whole);

}  // namespace zoverar

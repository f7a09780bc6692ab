// The running state that the binaural and the pulse voice share, and the
// stepping and seeking that both do alike. Each has two phases, two 32.16
// frequencies that slide (the carrier and the beat, which a pulse reads as
// its rate), and a loudness that slides. The fields keep the binaural
// voice's names; the vector loops step this state as it is.
#pragma once

#include <cstdint>

#include "fixed.h"
#include "slide_steps.h"

namespace zoverar {

struct two_tone {
    uint32_t phase_l;          // binaural: the left tone's; pulse: the tone's. 2^32 is one cycle
    uint32_t phase_r;          // binaural: the right tone's; pulse: the envelope's, 0 its silent trough
    int32_t carrier;           // the carrier's phase increment per frame
    int32_t beat;              // binaural: half the beat, +left and -right; pulse: the pulse rate
    int32_t carrier_frac;      // 1/65536 fractions of `carrier`, during slides
    int32_t beat_frac;         // 1/65536 fractions of `beat`
    uint32_t amp;              // fraction of full scale; 0xFFFFFFFF is 100 %
    int32_t carrier_inc;       // per-frame change of `carrier`, 16.16
    int32_t beat_inc;          // per-frame change of `beat`, 16.16
    int32_t amp_inc;           // per-frame change of `amp`

    bool operator==(const two_tone&) const = default;
};

// Whether the frequencies step as 48-bit numbers from here on: both
// fractions in range and both steps within the cap, as slides set them up.
// Then seeking may take the closed form, and the vector loops may step
// eight or sixteen frames at once.
constexpr bool steps_linearly(const two_tone& t) {
    return fraction_in_range(t.carrier_frac) && fraction_in_range(t.beat_frac) &&
           t.carrier_inc <= MAX_FREQ_STEP && t.beat_inc <= MAX_FREQ_STEP;
}

// How a kind's two phases advance each frame, from the whole parts of the
// carrier and the beat: `Phases::step_1(carrier, beat)` and
// `step_2`, each linear in both, so that sums of whole parts advance a
// phase as the frames' advances add up.
//
// One frame of the phases and frequencies, the loudness left as it is: the
// phases advance by the whole parts before the frequencies step.
template <class Phases>
void advance_two_tone(two_tone& t) {
    t.phase_l += Phases::step_1(static_cast<uint32_t>(t.carrier), static_cast<uint32_t>(t.beat));
    t.phase_r += Phases::step_2(static_cast<uint32_t>(t.carrier), static_cast<uint32_t>(t.beat));
    step_frequency(&t.carrier, &t.carrier_frac, t.carrier_inc);
    step_frequency(&t.beat, &t.beat_frac, t.beat_inc);
}

// Moves the state on by `frames` frames exactly as that many frames of the
// kind's loop would, 32-bit wrap-around included. The phases add up the
// whole parts of an arithmetic progression of 16.16 values, which is a
// floor sum; the loudness moves linearly. A state no slide can set up (a
// fraction outside 0..65535, a frequency step above the cap) is stepped
// frame by frame until the closed form holds.
template <class Phases>
void seek_two_tone(two_tone& t, uint32_t frames) {
    while (frames > 0 && !steps_linearly(t)) {
        advance_two_tone<Phases>(t);
        t.amp += static_cast<uint32_t>(t.amp_inc);
        --frames;
    }
    if (frames == 0) return;
    const progression carrier = progress(t.carrier, t.carrier_frac, t.carrier_inc, frames);
    const progression beat = progress(t.beat, t.beat_frac, t.beat_inc, frames);
    t.phase_l += Phases::step_1(carrier.sum, beat.sum);
    t.phase_r += Phases::step_2(carrier.sum, beat.sum);
    t.carrier = carrier.value;
    t.carrier_frac = carrier.frac;
    t.beat = beat.value;
    t.beat_frac = beat.frac;
    t.amp += frames * static_cast<uint32_t>(t.amp_inc);
}

// The binaural voice's phases: the left tone at the carrier plus half the
// beat, the right at the carrier less it.
struct binaural_phases {
    static constexpr uint32_t step_1(uint32_t carrier, uint32_t half_beat) { return carrier + half_beat; }
    static constexpr uint32_t step_2(uint32_t carrier, uint32_t half_beat) { return carrier - half_beat; }
};

// The pulse voice's phases: the tone at the carrier, the envelope at the
// pulse rate.
struct pulse_phases {
    static constexpr uint32_t step_1(uint32_t carrier, uint32_t) { return carrier; }
    static constexpr uint32_t step_2(uint32_t, uint32_t rate) { return rate; }
};

}  // namespace zoverar

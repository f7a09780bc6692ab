// Seeking: where a voice, a channel or the process-wide dither stands after
// any number of frames, computed in closed form instead of frame by frame.
#pragma once

#include <cstdint>

#include "binaural.h"
#include "channel_walk.h"
#include "engine.h"

namespace zoverar {

// Moves a binaural voice's running state (phases, carrier and beat with
// their fractions, amplitude) on by `frames` frames, exactly as that many
// frames of bin_gen would, 32-bit wrap-around included. The phases add up
// the whole parts of an arithmetic progression of 16.16 values, which is a
// floor sum; the amplitude moves linearly. A state no slide can set up (a
// fraction outside 0..65535, a frequency step above the cap) is stepped
// frame by frame until the closed form holds.
void bin_seek(bin_voice* v, uint32_t frames);
// The same as the binaural type's `seek` operation.
void bin_seek(voice* v, uint32_t frames);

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

// Moves any voice on by `frames` frames as its `gen` would: by its type's
// closed form, or for a type without one by rendering into scratch space.
void seek_voice(voice* v, uint32_t frames);

// Moves a channel's voices from `start` to `end` without rendering: the
// voices switch as render_walk switches them, and each is sought over its
// stretch.
template <class Cursor>
void seek_walk(Cursor& cursor, int32_t start, int32_t end) {
    walk_channel(cursor, start, end, [](voice* v, int32_t, int32_t frames) {
        seek_voice(v, static_cast<uint32_t>(frames));
    });
}

// The dither state after `steps` more output frames: the affine step
// d -> 26125 d + 62303 (mod 2^16) raised to the power `steps` by repeated
// squaring.
uint16_t dither_jump(uint16_t d, uint32_t steps);

}  // namespace zoverar

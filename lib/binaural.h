// The binaural beat voice: two sine tones, half a beat above and below a
// carrier, one for each ear. Row 0 of the voice types; also every silence.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cpu_features.h"
#include "fixed.h"
#include "two_tone.h"
#include "voice_types.h"

namespace zoverar {

class spec_notes;

// Its state: `phase_1` the left tone's, `phase_2` the right's, and
// `modulation` half the beat as a phase increment (+left, -right).
struct binaural_voice : voice, two_tone {};

voice* binaural_init(tono_ctx* ctx, const char* spec, char** message);
// Notes in `notes` what the text, when it is a binaural one, plays otherwise
// than it asks; false when the text is for another type.
bool binaural_note(tono_ctx* ctx, const char* spec, spec_notes& notes);
voice* binaural_silent_copy(tono_ctx* ctx, voice* v);
void binaural_term(voice* v);
void binaural_slide(voice* v, voice* next);
void binaural_hand_over(voice* from, voice* to);
void binaural_gen(voice* v, int32_t count, int32_t* mix);
void binaural_dump(voice* v, FILE* out);
void binaural_view(const voice* v, double rate, tono_voice_view* out);

// Moves a binaural voice's running state on by `frames` frames, exactly as
// that many frames of binaural_gen would (seek_two_tone).
void binaural_seek(binaural_voice* v, uint32_t frames);
// The same as the binaural type's `seek` operation.
void binaural_seek(voice* v, uint32_t frames);

// The per-frame loop of binaural_gen in its variants. binaural_gen runs the fastest
// one this processor has; every variant gives the same sums and leaves the
// voice in the same state, bit for bit.
//
// The reference loop, one frame at a time; the fallback everywhere.
void binaural_gen_scalar(binaural_voice* v, int32_t count, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step (binaural_avx2.cpp, the lanes in avx2_lanes.h). Only
// where cpu_can_run_avx2().
void binaural_gen_avx2(binaural_voice* v, int32_t count, int32_t* mix);
#endif
#if ZOVERAR_HAVE_AVX512_CODE
// Sixteen frames a step (the lanes in binaural_avx512_lanes.h). Only where
// cpu_can_run_avx512().
void binaural_gen_avx512(binaural_voice* v, int32_t count, int32_t* mix);
#endif

}  // namespace zoverar

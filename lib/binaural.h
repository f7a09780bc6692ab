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

// Its state: `phase_l` the left tone's, `phase_r` the right's, and
// `beat` half the beat as a phase increment (+left, -right).
struct bin_voice : voice, two_tone {};

voice* bin_init(tono_ctx* ctx, const char* spec, char** message);
// Notes in `notes` what the text, when it is a binaural one, plays otherwise
// than it asks; false when the text is for another type.
bool bin_note(tono_ctx* ctx, const char* spec, spec_notes& notes);
voice* bin_offdup(tono_ctx* ctx, voice* v);
void bin_term(voice* v);
void bin_slide(voice* v, voice* next);
void bin_xfer(voice* from, voice* to);
void bin_gen(voice* v, int32_t count, int32_t* mix);
void bin_dump(voice* v, FILE* out);
void bin_view(const voice* v, double rate, tono_voice_view* out);

// Moves a binaural voice's running state on by `frames` frames, exactly as
// that many frames of bin_gen would (seek_two_tone).
void bin_seek(bin_voice* v, uint32_t frames);
// The same as the binaural type's `seek` operation.
void bin_seek(voice* v, uint32_t frames);

// The per-frame loop of bin_gen in its variants. bin_gen runs the fastest
// one this processor has; every variant gives the same sums and leaves the
// voice in the same state, bit for bit.
//
// The reference loop, one frame at a time; the fallback everywhere.
void bin_gen_scalar(bin_voice* v, int32_t count, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step (binaural_avx2.cpp, the lanes in avx2_lanes.h). Only
// where cpu_can_run_avx2().
void bin_gen_avx2(bin_voice* v, int32_t count, int32_t* mix);
#endif
#if ZOVERAR_HAVE_AVX512_CODE
// Sixteen frames a step (the lanes in binaural_avx512_lanes.h). Only where
// cpu_can_run_avx512().
void bin_gen_avx512(bin_voice* v, int32_t count, int32_t* mix);
#endif

}  // namespace zoverar

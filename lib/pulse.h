// The isochronic pulse voice: one tone at a carrier in both ears, its
// loudness rising and falling smoothly between silence and its amplitude a
// number of times a second.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cpu_features.h"
#include "two_tone.h"
#include "voice_types.h"

namespace zoverar {

class spec_notes;

// Its state: `phase_l` the tone's, `phase_r` where in its pulse (0 the
// silent trough), `beat` the pulse rate as a phase increment per frame, and
// `amp` the loudness at the pulse's crest.
struct pulse_voice : voice, two_tone {};

voice* pulse_init(tono_ctx* ctx, const char* spec, char** message);
// Notes in `notes` what the text, when it is a pulse's, plays otherwise than
// it asks; false when the text is for another type.
bool pulse_note(tono_ctx* ctx, const char* spec, spec_notes& notes);
voice* pulse_offdup(tono_ctx* ctx, voice* v);
void pulse_term(voice* v);
void pulse_slide(voice* v, voice* next);
void pulse_xfer(voice* from, voice* to);
void pulse_gen(voice* v, int32_t count, int32_t* mix);
void pulse_dump(voice* v, FILE* out);
void pulse_view(const voice* v, double rate, tono_voice_view* out);
void pulse_seek(voice* v, uint32_t frames);

// The per-frame loop of pulse_gen in its variants. pulse_gen runs the
// fastest one this processor has; every variant gives the same sums and
// leaves the voice in the same state, bit for bit.
//
// The reference loop, one frame at a time; the fallback everywhere.
void pulse_gen_scalar(pulse_voice* v, int32_t count, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step (pulse_avx2.cpp, the lanes in avx2_lanes.h). Only
// where cpu_can_run_avx2().
void pulse_gen_avx2(pulse_voice* v, int32_t count, int32_t* mix);
#endif
#if ZOVERAR_HAVE_AVX512_CODE
// Sixteen frames a step (the lanes in pulse_avx512_lanes.h). Only where
// cpu_can_run_avx512().
void pulse_gen_avx512(pulse_voice* v, int32_t count, int32_t* mix);
#endif

}  // namespace zoverar

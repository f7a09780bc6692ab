// The noise voice: a bed of white, pink or brown noise, independent in the
// two ears, whose every sample is known in closed form from its frame
// count, so that it seeks exactly.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cpu_features.h"
#include "voice_types.h"

namespace zoverar {

enum noise_colour : int32_t { noise_white = TONO_NOISE_WHITE, noise_pink = TONO_NOISE_PINK, noise_brown = TONO_NOISE_BROWN };

// The noise is a sum of rows. Row r moves in a straight line from one
// random value to the next every 2^r frames; its values are drawn by a
// counter-based hash of the channel, the row and the frame count shifted
// right by r, one 32-bit draw for both ears' 16-bit values, so that any
// frame's noise is known from its frame count alone. A colour is a set of weights of the rows: white is row 0
// alone; pink weighs every row alike, which falls 3 dB an octave; brown
// raises the weight by sqrt(2) from row to row, which falls 6 dB an octave.
// The frame count is the context's clock at which the noise began, run on
// through every slide of the noise, so that noise never repeats in a session.
inline constexpr int NOISE_ROWS = 12;  // the slowest row moves over 2048 frames

class spec_notes;

struct noise_voice : voice {
    uint32_t position;     // the frame count of the next frame; handed on to the next voice
    int32_t started;       // 0 until `position` is set from the voice's start
    uint32_t amp;          // peak as a fraction of full scale
    int32_t amp_inc;       // per-frame change of `amp`
    int32_t colour;        // a noise_colour
    int32_t blend_colour;  // the colour it crossfades into during a slide
    uint32_t blend;        // share of `blend_colour` in the mix, 0xFFFFFFFF all
    int32_t blend_inc;     // per-frame change of `blend`
};

voice* noise_init(tono_ctx* ctx, const char* spec, char** message);
// Notes in `notes` what the text, when it is a noise's, plays otherwise than
// it asks; false when the text is for another type.
bool noise_note(tono_ctx* ctx, const char* spec, spec_notes& notes);
voice* noise_offdup(tono_ctx* ctx, voice* v);
void noise_term(voice* v);
void noise_slide(voice* v, voice* next);
void noise_xfer(voice* from, voice* to);
void noise_gen(voice* v, int32_t count, int32_t* mix);
void noise_dump(voice* v, FILE* out);
void noise_view(const voice* v, double rate, tono_voice_view* out);
void noise_seek(voice* v, uint32_t frames);

// The per-frame loop of noise_gen in its variants. noise_gen runs the
// fastest one this processor has; every variant gives the same sums and
// leaves the voice in the same state, bit for bit.
//
// The reference loop, one frame at a time; the fallback everywhere.
void noise_gen_scalar(noise_voice* v, int32_t count, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step (noise_avx2.cpp). Only where cpu_can_run_avx2().
void noise_gen_avx2(noise_voice* v, int32_t count, int32_t* mix);
#endif
#if ZOVERAR_HAVE_AVX512_CODE
// Sixteen frames a step (the lanes in noise_avx512_lanes.h) for steady
// white noise; the other colours and crossfades through noise_gen_avx2,
// which is faster for them. Only where cpu_can_run_avx512().
void noise_gen_avx512(noise_voice* v, int32_t count, int32_t* mix);
#endif

}  // namespace zoverar

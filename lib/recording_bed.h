// The recording voice: a recording the context was given, looped under the
// other voices, its samples scaled by the amplitude. Its place in the
// recording is a frame index that seeks in closed form.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cpu_features.h"
#include "recordings.h"
#include "voice_types.h"

namespace zoverar {

struct bed_voice : voice {
    const recording* rec;  // null for a silence of this kind
    uint32_t index;        // the recording's frame it plays next
    uint32_t amp;          // fraction of full scale
    int32_t amp_inc;       // per-frame change of `amp`
};

voice* bed_init(tono_ctx* ctx, const char* spec, char** message);
class spec_notes;

// What a recording's text plays otherwise than it reads (an amplitude held
// to 0..100 %); false when the text names no recording.
bool bed_note(const char* spec, spec_notes& notes);
voice* bed_offdup(tono_ctx* ctx, voice* v);
void bed_term(voice* v);
void bed_slide(voice* v, voice* next);
void bed_xfer(voice* from, voice* to);
void bed_gen(voice* v, int32_t count, int32_t* mix);
void bed_dump(voice* v, FILE* out);
// The name of the recording the voice plays (null for a silence).
const char* bed_name(const voice* v);
void bed_view(const voice* v, double rate, tono_voice_view* out);
void bed_seek(voice* v, uint32_t frames);

// Whether a spec text is the recording voice's: what stands before its last
// "/" ends as a recording's name ends. No other kind's text does.
bool names_recording(const char* spec);

// The per-frame loop of bed_gen in its variants. bed_gen runs the fastest
// one this processor has; every variant gives the same sums and leaves the
// voice in the same state, bit for bit.
//
// The reference loop, one frame at a time; the fallback everywhere.
void bed_gen_scalar(bed_voice* v, int32_t count, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
// Eight frames a step. Only where cpu_can_run_avx2().
void bed_gen_avx2(bed_voice* v, int32_t count, int32_t* mix);
#endif

// What the variants share: `frames` frames of `samples` (1 or 2 a frame)
// added into the mix at the amplitude's top 12 bits, the amplitude stepping
// by `inc` each frame.
using bed_run = void (*)(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix);
void bed_run_scalar_mono(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix);
void bed_run_scalar_stereo(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix);
#if ZOVERAR_HAVE_AVX2_CODE
void bed_run_avx2_mono(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix);
void bed_run_avx2_stereo(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix);
#endif
// The voice's frames from its place on, wrapping at the recording's end,
// each stretch of samples through `mono` or `stereo`.
void bed_play(bed_voice* v, int32_t count, int32_t* mix, bed_run mono, bed_run stereo);

// The row of the recording voice in `voice_types`.
extern const voice_type* const recording_type;

}  // namespace zoverar

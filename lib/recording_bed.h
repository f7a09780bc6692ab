// The recording voice: a recording the context was given, looped under the
// other voices, its samples scaled by the amplitude. Its place in the
// recording is a frame index that seeks in closed form.
#pragma once

#include <cstdint>
#include <cstdio>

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
voice* bed_offdup(tono_ctx* ctx, voice* v);
void bed_term(voice* v);
void bed_slide(voice* v, voice* next);
void bed_xfer(voice* from, voice* to);
void bed_gen(voice* v, int32_t count, int32_t* mix);
void bed_dump(voice* v, FILE* out);
void bed_view(const voice* v, double rate, tono_voice_view* out);
void bed_seek(voice* v, uint32_t frames);

// Whether a spec text is the recording voice's: what stands before its last
// "/" ends as a recording's name ends. No other kind's text does.
bool names_recording(const char* spec);

// The per-frame loop of bed_gen, one frame at a time: the reference of any
// faster variant.
void bed_gen_scalar(bed_voice* v, int32_t count, int32_t* mix);

// The row of the recording voice in `voice_types`.
extern const voice_type* const recording_type;

}  // namespace zoverar

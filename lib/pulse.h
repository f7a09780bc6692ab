// The isochronic pulse voice: one tone at a carrier in both ears, its
// loudness rising and falling smoothly between silence and its amplitude a
// number of times a second.
#pragma once

#include <cstdint>
#include <cstdio>

#include "voice_types.h"

namespace zoverar {

struct pulse_voice : voice {
    uint32_t phase;        // the tone's phase; 2^32 is one cycle
    uint32_t pulse_phase;  // where in its pulse; 0 is the silent trough
    int32_t carrier;       // the tone's phase increment per frame
    int32_t rate;          // the pulse's phase increment per frame
    int32_t carrier_frac;  // 1/65536 fractions of `carrier`, during slides
    int32_t rate_frac;     // 1/65536 fractions of `rate`
    uint32_t amp;          // loudness at the pulse's crest; 0xFFFFFFFF is 100 %
    int32_t carrier_inc;   // per-frame change of `carrier`, 16.16
    int32_t rate_inc;      // per-frame change of `rate`, 16.16
    int32_t amp_inc;       // per-frame change of `amp`
};

voice* pulse_init(tono_ctx* ctx, const char* spec, char** message);
voice* pulse_offdup(tono_ctx* ctx, voice* v);
void pulse_term(voice* v);
void pulse_slide(voice* v, voice* next);
void pulse_xfer(voice* from, voice* to);
void pulse_gen(voice* v, int32_t count, int32_t* mix);
void pulse_dump(voice* v, FILE* out);
void pulse_view(const voice* v, double rate, tono_voice_view* out);
void pulse_seek(voice* v, uint32_t frames);

}  // namespace zoverar

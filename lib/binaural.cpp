// The binaural beat voice: reading its spec text, sliding, rendering
// from the sine table, seeking and dumping its state.
#include "binaural.h"

#include <cmath>

#include "alloc.h"
#include "fixed.h"
#include "x86/loop_choice.h"
#include "scanner.h"
#include "sine_table.h"
#include "spec_notes.h"

namespace zoverar {

namespace {

bin_voice* as_bin(voice* v) { return static_cast<bin_voice*>(v); }

// One frame of the voice, the recurrence that the loop steps by: the phases
// advance and the frequencies step; then the frame's samples are taken, at
// the advanced phases with the loudness from before this frame's step, by
// `sample(left phase, right phase, factor)`; then the loudness steps.
template <class Sample>
void step_frame(bin_voice& v, Sample&& sample) {
    advance_two_tone<binaural_phases>(v);
    sample(v.phase_l, v.phase_r, static_cast<int32_t>(v.amp >> 20));
    v.amp += static_cast<uint32_t>(v.amp_inc);
}

}  // namespace

namespace {

// What a binaural text asks for, and what kind of text it is, read by the
// binaural voice's own grammar.
struct bin_asked {
    double carrier = 0, beat = 0, percent = 0;
};
enum class bin_text { other, bad, silence, voice };

bin_text read_bin_text(const char* spec, bin_asked& asked) {
    parse_cursor cursor{spec, spec, spec};
    if (parse(&cursor, "-%E")) return bin_text::silence;
    if (!parse(&cursor, "%F", &asked.carrier)) return bin_text::other;
    // A carrier followed by "@" is an isochronic pulse, another row's.
    if (parse(&cursor, "@")) return bin_text::other;
    int32_t sign = 0;
    if (parse(&cursor, "%S%f", &sign, &asked.beat)) asked.beat *= sign;
    if (!parse(&cursor, "/%f%E", &asked.percent)) return bin_text::bad;
    return bin_text::voice;
}

}  // namespace

voice* bin_init(tono_ctx* ctx, const char* spec, char** message) {
    *message = nullptr;
    bin_asked asked;
    switch (read_bin_text(spec, asked)) {
        case bin_text::other:
            return nullptr;
        case bin_text::bad:
            *message = copy_text("Bad binaural beat spec, expecting /<amp> at end");
            return nullptr;
        case bin_text::silence:
            return make_record<bin_voice>();
        case bin_text::voice:
            break;
    }
    auto* v = make_record<bin_voice>();
    const double rate = tono_rate(ctx);
    v->carrier = phase_increment(asked.carrier, rate);
    v->beat = saturate(std::floor(asked.beat * 4294967296.0 * 0.5 / rate + 0.5));
    v->amp = amplitude_of_percent(asked.percent);
    return v;
}

bool bin_note(tono_ctx* ctx, const char* spec, spec_notes& notes) {
    bin_asked asked;
    const bin_text kind = read_bin_text(spec, asked);
    if (kind == bin_text::voice) {
        notes.frequency("carrier", asked.carrier, tono_rate(ctx), "no audible tone");
        notes.amplitude(asked.percent);
    }
    return kind != bin_text::other;
}

voice* bin_offdup(tono_ctx*, voice* v) {
    auto* dup = make_record<bin_voice>(*as_bin(v));
    dup->amp = 0;
    return dup;
}

void bin_term(voice* v) { delete as_bin(v); }

void bin_slide(voice* v, voice* next) {
    bin_voice* from = as_bin(v);
    if (next == nullptr) {
        from->carrier_inc = from->beat_inc = from->amp_inc = 0;
        return;
    }
    const bin_voice* to = as_bin(next);
    const double frames = sub_wrap(to->time, from->time);
    if (from->off || to->off) {
        // Out of or into a silence only the loudness moves.
        from->carrier_inc = from->beat_inc = 0;
    } else {
        from->carrier_inc = frequency_step(sub_wrap(to->carrier, from->carrier), frames);
        from->beat_inc = frequency_step(sub_wrap(to->beat, from->beat), frames);
    }
    from->amp_inc = amplitude_step(from->amp, to->amp, frames);
}

void bin_xfer(voice* from, voice* to) {
    as_bin(to)->phase_l = as_bin(from)->phase_l;
    as_bin(to)->phase_r = as_bin(from)->phase_r;
}

void bin_gen(voice* v, int32_t count, int32_t* mix) {
    // A voice whose amplitude stays below the output's smallest step (its
    // 12-bit factor 0) adds exact zeros: only its state moves on, in closed
    // form, so that a silent channel costs next to nothing however long.
    const bin_voice* b = as_bin(v);
    if (b->amp_inc == 0 && (b->amp >> 20) == 0) return bin_seek(as_bin(v), static_cast<uint32_t>(count));
    chosen_loops().bin_gen(as_bin(v), count, mix);
}

void bin_gen_scalar(bin_voice* voice_state, int32_t count, int32_t* mix) {
    bin_voice v = *voice_state;  // work on a local copy, kept in registers
    for (int32_t i = 0; i < count; ++i, mix += 2) {
        step_frame(v, [mix](uint32_t phase_l, uint32_t phase_r, int32_t factor) {
            mix[0] = add_wrap(mix[0], sine_sample(phase_l, factor));
            mix[1] = add_wrap(mix[1], sine_sample(phase_r, factor));
        });
    }
    *voice_state = v;
}

void bin_seek(bin_voice* v, uint32_t frames) { seek_two_tone<binaural_phases>(*v, frames); }

void bin_seek(voice* v, uint32_t frames) { bin_seek(as_bin(v), frames); }

void bin_dump(voice* voice_header, FILE* out) {
    const bin_voice* v = as_bin(voice_header);
    std::fprintf(out, ":\n");
    std::fprintf(out, "    phase L: %08X, R: %08X\n", v->phase_l, v->phase_r);
    std::fprintf(out, "    carrier: %08X.%04X, inc %08X\n", static_cast<unsigned>(v->carrier),
                 static_cast<unsigned>(v->carrier_frac), static_cast<unsigned>(v->carrier_inc));
    std::fprintf(out, "    beat:    %08X.%04X, inc %08X\n", static_cast<unsigned>(v->beat),
                 static_cast<unsigned>(v->beat_frac), static_cast<unsigned>(v->beat_inc));
    std::fprintf(out, "    amp:     %08X,      inc %08X\n", v->amp, static_cast<unsigned>(v->amp_inc));
}

void bin_view(const voice* voice_header, double rate, tono_voice_view* out) {
    const auto* v = static_cast<const bin_voice*>(voice_header);
    // A phase increment of 2^32 is one cycle a frame; the fractions count
    // 1/65536 of an increment. `beat` holds half the beat.
    const double hz_per_increment = rate / 4294967296.0;
    out->kind = TONO_KIND_BINAURAL;
    out->carrier = (v->carrier + v->carrier_frac / 65536.0) * hz_per_increment;
    out->beat = 2.0 * (v->beat + v->beat_frac / 65536.0) * hz_per_increment;
    out->amplitude = v->amp / 4294967295.0;
    out->amplitude_step = v->amp_inc / 4294967295.0;
    out->slides = v->carrier_inc != 0 || v->beat_inc != 0 || v->amp_inc != 0;
}

}  // namespace zoverar

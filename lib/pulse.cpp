// The isochronic pulse voice: reading its spec text, sliding, rendering the
// tone under its raised-cosine envelope, seeking and dumping its state.
#include "pulse.h"

#include "alloc.h"
#include "fixed.h"
#include "x86/loop_choice.h"
#include "scanner.h"
#include "sine_table.h"
#include "slide_steps.h"
#include "spec_notes.h"

namespace zoverar {

namespace {

pulse_voice* as_pulse(voice* v) { return static_cast<pulse_voice*>(v); }
const pulse_voice* as_pulse(const voice* v) { return static_cast<const pulse_voice*>(v); }

// The pulse's loudness at a pulse phase, 0..4096 (4096 at the crest): a
// raised cosine, (1 - cos) / 2, read from the sine table.
int32_t pulse_envelope(uint32_t pulse_phase) {
    // cos is the sine a quarter cycle on; 524287 - cos lies in 0..1048574.
    const int32_t cosine = sine_sample(pulse_phase + 0x40000000u, 1);
    return (ST_PEAK - cosine + 128) >> 8;
}

// What a pulse's text asks for, and what kind of text it is.
struct pulse_asked {
    double carrier = 0, rate = 0, percent = 0;
};
enum class pulse_text { other, bad, silence, voice };

pulse_text read_pulse_text(const char* spec, pulse_asked& asked) {
    parse_cursor cursor{spec, spec, spec};
    if (parse(&cursor, "-%E")) return pulse_text::silence;
    if (!parse(&cursor, "%F", &asked.carrier) || !parse(&cursor, "@")) return pulse_text::other;
    if (!parse(&cursor, "%f", &asked.rate) || !parse(&cursor, "/%f%E", &asked.percent)) return pulse_text::bad;
    return pulse_text::voice;
}

}  // namespace

voice* pulse_init(tono_ctx* ctx, const char* spec, char** message) {
    *message = nullptr;
    pulse_asked asked;
    switch (read_pulse_text(spec, asked)) {
        case pulse_text::other:
            return nullptr;
        case pulse_text::bad:
            *message = copy_text("Bad isochronic pulse spec, expecting @<rate>/<amp> at end");
            return nullptr;
        case pulse_text::silence:
            return make_record<pulse_voice>();
        case pulse_text::voice:
            break;
    }
    auto* v = make_record<pulse_voice>();
    const double frames_per_second = tono_rate(ctx);
    v->carrier = phase_increment(asked.carrier, frames_per_second);
    v->beat = phase_increment(asked.rate, frames_per_second);
    v->amp = amplitude_of_percent(asked.percent);
    return v;
}

bool pulse_note(tono_ctx* ctx, const char* spec, spec_notes& notes) {
    pulse_asked asked;
    const pulse_text kind = read_pulse_text(spec, asked);
    if (kind != pulse_text::voice) return kind != pulse_text::other;
    const double rate = tono_rate(ctx);
    notes.frequency("carrier", asked.carrier, rate, "no audible tone");
    notes.frequency("pulse rate", asked.rate, rate, "a buzz, not pulses");
    // A pulse that never moves holds the loudness where it stands: its
    // trough, silence, when no pulse plays before it.
    if (phase_increment(asked.rate, rate) == 0)
        notes.add("pulse rate " + number_text(asked.rate) +
                  " Hz never pulses: the tone holds its pulse's loudness (silent unless a pulse plays before it)");
    notes.amplitude(asked.percent);
    return true;
}

voice* pulse_offdup(tono_ctx*, voice* v) {
    auto* dup = make_record<pulse_voice>(*as_pulse(v));
    dup->amp = 0;
    return dup;
}

void pulse_term(voice* v) { delete as_pulse(v); }

void pulse_slide(voice* v, voice* next) {
    pulse_voice* from = as_pulse(v);
    from->carrier_inc = from->beat_inc = from->amp_inc = 0;
    if (next == nullptr) return;
    const pulse_voice* to = as_pulse(next);
    const double frames = sub_wrap(to->time, from->time);
    // Out of or into a silence only the loudness moves.
    if (!from->off && !to->off) {
        from->carrier_inc = frequency_step(sub_wrap(to->carrier, from->carrier), frames);
        from->beat_inc = frequency_step(sub_wrap(to->beat, from->beat), frames);
    }
    from->amp_inc = amplitude_step(from->amp, to->amp, frames);
}

void pulse_xfer(voice* from, voice* to) {
    as_pulse(to)->phase_l = as_pulse(from)->phase_l;
    as_pulse(to)->phase_r = as_pulse(from)->phase_r;
}

void pulse_gen(voice* voice_header, int32_t count, int32_t* mix) {
    chosen_loops().pulse_gen(as_pulse(voice_header), count, mix);
}

void pulse_gen_scalar(pulse_voice* voice_state, int32_t count, int32_t* mix) {
    pulse_voice v = *voice_state;  // work on a local copy, kept in registers
    for (int32_t i = 0; i < count; ++i, mix += 2) {
        // The samples are taken at the advanced phases, with the loudness
        // from before this frame's step, as the binaural voice takes them.
        const uint32_t amp = v.amp;
        advance_two_tone<pulse_phases>(v);
        v.amp += static_cast<uint32_t>(v.amp_inc);
        const int32_t tone = sine_sample(v.phase_l, static_cast<int32_t>(amp >> 20));
        // |tone >> 12| <= 524159 and the envelope <= 4096: within 31 bits.
        const int32_t sample = shr_arith(tone, 12) * pulse_envelope(v.phase_r);
        mix[0] = add_wrap(mix[0], sample);
        mix[1] = add_wrap(mix[1], sample);
    }
    *voice_state = v;
}

void pulse_seek(voice* v, uint32_t frames) { seek_two_tone<pulse_phases>(*as_pulse(v), frames); }

void pulse_dump(voice* voice_header, FILE* out) {
    const pulse_voice* v = as_pulse(voice_header);
    std::fprintf(out, ":\n");
    std::fprintf(out, "    phase:   %08X, pulse %08X\n", v->phase_l, v->phase_r);
    std::fprintf(out, "    carrier: %08X.%04X, inc %08X\n", static_cast<unsigned>(v->carrier),
                 static_cast<unsigned>(v->carrier_frac), static_cast<unsigned>(v->carrier_inc));
    std::fprintf(out, "    rate:    %08X.%04X, inc %08X\n", static_cast<unsigned>(v->beat),
                 static_cast<unsigned>(v->beat_frac), static_cast<unsigned>(v->beat_inc));
    std::fprintf(out, "    amp:     %08X,      inc %08X\n", v->amp, static_cast<unsigned>(v->amp_inc));
}

void pulse_view(const voice* voice_header, double rate, tono_voice_view* out) {
    const pulse_voice* v = as_pulse(voice_header);
    const double hz_per_increment = rate / 4294967296.0;
    out->kind = TONO_KIND_PULSE;
    out->carrier = (v->carrier + v->carrier_frac / 65536.0) * hz_per_increment;
    out->rate = (v->beat + v->beat_frac / 65536.0) * hz_per_increment;
    out->amplitude = v->amp / 4294967295.0;
    out->amplitude_step = v->amp_inc / 4294967295.0;
    out->slides = v->carrier_inc != 0 || v->beat_inc != 0 || v->amp_inc != 0;
}

}  // namespace zoverar

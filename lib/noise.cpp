// The noise voice: reading its spec text, crossfading colours, drawing the
// noise row by row and dumping its state.
#include "noise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "alloc.h"
#include "cpu_features.h"
#include "fixed.h"
#include "x86/loop_choice.h"
#include "noise_rows.h"
#include "scanner.h"
#include "slide_steps.h"
#include "spec_notes.h"

namespace zoverar {

namespace {

noise_voice* as_noise(voice* v) { return static_cast<noise_voice*>(v); }
const noise_voice* as_noise(const voice* v) { return static_cast<const noise_voice*>(v); }

// The name of a colour as spec texts write it.
const char* noise_colour_name(int32_t colour) {
    switch (colour) {
        case noise_pink: return "pink";
        case noise_brown: return "brown";
        default: return "white";
    }
}

// What a noise's text asks for, and what kind of text it is.
struct noise_asked {
    int32_t colour = noise_white;
    double percent = 0;
};
enum class noise_text { other, bad, silence, voice };

noise_text read_noise_text(const char* spec, noise_asked& asked) {
    parse_cursor cursor{spec, spec, spec};
    if (parse(&cursor, "-%E")) return noise_text::silence;

    const char* begin = nullptr;
    const char* end = nullptr;
    if (!parse(&cursor, "%i", &begin, &end)) return noise_text::other;
    const auto is = [&](const char* name) {
        return static_cast<std::size_t>(end - begin) == std::strlen(name) && std::memcmp(begin, name, std::strlen(name)) == 0;
    };
    if (is("white"))
        asked.colour = noise_white;
    else if (is("pink"))
        asked.colour = noise_pink;
    else if (is("brown"))
        asked.colour = noise_brown;
    else
        return noise_text::other;
    if (!parse(&cursor, "/%f%E", &asked.percent)) return noise_text::bad;
    return noise_text::voice;
}

}  // namespace

voice* noise_init(tono_ctx*, const char* spec, char** message) {
    *message = nullptr;
    noise_asked asked;
    switch (read_noise_text(spec, asked)) {
        case noise_text::other:
            return nullptr;
        case noise_text::bad:
            *message = copy_text("Bad noise spec, expecting /<amp> at end");
            return nullptr;
        case noise_text::silence:
            return make_record<noise_voice>();
        case noise_text::voice:
            break;
    }
    auto* v = make_record<noise_voice>();
    v->colour = v->blend_colour = asked.colour;
    v->amp = amplitude_of_percent(asked.percent);
    return v;
}

bool noise_note(tono_ctx*, const char* spec, spec_notes& notes) {
    noise_asked asked;
    const noise_text kind = read_noise_text(spec, asked);
    if (kind == noise_text::voice) notes.amplitude(asked.percent);
    return kind != noise_text::other;
}

voice* noise_offdup(tono_ctx*, voice* v) {
    auto* dup = make_record<noise_voice>(*as_noise(v));
    dup->amp = 0;
    return dup;
}

void noise_term(voice* v) { delete as_noise(v); }

void noise_slide(voice* v, voice* next) {
    noise_voice* from = as_noise(v);
    from->amp_inc = from->blend_inc = 0;
    if (next == nullptr) return;
    const noise_voice* to = as_noise(next);
    const double frames = sub_wrap(to->time, from->time);
    from->amp_inc = amplitude_step(from->amp, to->amp, frames);
    // Out of or into a silence only the loudness moves.
    if (from->off || to->off) return;
    if (to->colour == from->colour) {
        // Back from a crossfade that was held half-way, if any.
        from->blend_inc = amplitude_step(from->blend, 0, frames);
        return;
    }
    if (from->blend_colour != to->colour) {
        from->blend_colour = to->colour;
        from->blend = 0;
    }
    from->blend_inc = amplitude_step(from->blend, 0xFFFFFFFFu, frames);
}

void noise_xfer(voice* from, voice* to) {
    noise_voice* before = as_noise(from);
    start_noise(before);
    as_noise(to)->position = before->position;
    as_noise(to)->started = 1;
}

namespace {

// The loop of noise_gen. A steady colour (no crossfade under way or held)
// leaves out the second colour's arithmetic: its share is 0 throughout,
// which gives the own colour's noise exactly. The blended noise is the own
// colour's crossfaded toward the blend colour's by the top 11 bits of the
// blend, and lies between the two.
template <bool Blending>
void noise_loop(noise_voice& v, int32_t count, int32_t* mix) {
    const auto own_index = static_cast<std::size_t>(clamp_colour(v.colour));
    const auto into_index = static_cast<std::size_t>(clamp_colour(Blending ? v.blend_colour : v.colour));
    const colour_scale& own_scale = scales[own_index];
    const colour_scale& into_scale = scales[into_index];
    const colour_rows& own = colours[own_index];
    const colour_rows& into = colours[into_index];
    moving_rows rows;
    rows.start(v.channel, v.position, own, into);
    // The sums and their steps in locals of the loop, which the mix's
    // stores cannot touch.
    std::array<uint32_t, 2> own_moving = rows.moving_own, into_moving = rows.moving_blend;
    std::array<uint32_t, 2> own_slope = rows.slope_own, into_slope = rows.slope_blend;

    for (int32_t i = 0; i < count; ++i, mix += 2) {
        const auto factor = static_cast<int32_t>(v.amp >> 20);
        std::array<int32_t, 2> noise;
        const uint32_t first_bits = row_bits(rows.keys[0], v.position);
        for (std::size_t ear = 0; ear < 2; ++ear) {
            const int32_t first = ear_value(first_bits, ear);
            noise[ear] = normalised(colour_sum(own, first, own_moving[ear]), own_scale);
            if constexpr (Blending) {
                const auto share = static_cast<int32_t>(v.blend >> 21);
                const int32_t other = normalised(colour_sum(into, first, into_moving[ear]), into_scale);
                noise[ear] += (other - noise[ear]) * share >> 11;
            }
        }
        mix[0] = add_wrap(mix[0], factor * noise[0]);
        mix[1] = add_wrap(mix[1], factor * noise[1]);
        v.amp += static_cast<uint32_t>(v.amp_inc);
        if constexpr (Blending) v.blend += static_cast<uint32_t>(v.blend_inc);
        ++v.position;
        for (std::size_t ear = 0; ear < 2; ++ear) {
            own_moving[ear] += own_slope[ear];
            if constexpr (Blending) into_moving[ear] += into_slope[ear];
        }
        if (rows.turns_at(v.position)) {
            rows.turn<Blending>(v.position, own, into);
            own_slope = rows.slope_own;
            into_slope = rows.slope_blend;
        }
    }
}

}  // namespace

void noise_gen(voice* voice_header, int32_t count, int32_t* mix) {
    chosen_loops().noise_gen(as_noise(voice_header), count, mix);
}

void noise_gen_scalar(noise_voice* voice_state, int32_t count, int32_t* mix) {
    start_noise(voice_state);
    noise_voice v = *voice_state;  // work on a local copy, kept in registers
    if (blends(v))
        noise_loop<true>(v, count, mix);
    else
        noise_loop<false>(v, count, mix);
    *voice_state = v;
}

void noise_seek(voice* voice_header, uint32_t frames) {
    noise_voice* v = as_noise(voice_header);
    start_noise(v);
    v->position += frames;
    v->amp += frames * static_cast<uint32_t>(v->amp_inc);
    v->blend += frames * static_cast<uint32_t>(v->blend_inc);
}

void noise_dump(voice* voice_header, FILE* out) {
    const noise_voice* v = as_noise(voice_header);
    std::fprintf(out, ":\n");
    // The frame count of its next frame: a voice not yet begun starts at its
    // own time.
    const uint32_t frame = v->started ? v->position : static_cast<uint32_t>(v->time);
    std::fprintf(out, "    noise:   %s, frame %08X\n", noise_colour_name(v->colour), frame);
    std::fprintf(out, "    blend:   %08X,      inc %08X, into %s\n", v->blend, static_cast<unsigned>(v->blend_inc),
                 noise_colour_name(v->blend_colour));
    std::fprintf(out, "    amp:     %08X,      inc %08X\n", v->amp, static_cast<unsigned>(v->amp_inc));
}

void noise_view(const voice* voice_header, double, tono_voice_view* out) {
    const noise_voice* v = as_noise(voice_header);
    out->kind = TONO_KIND_NOISE;
    out->colour = clamp_colour(v->colour);
    out->amplitude = v->amp / 4294967295.0;
    out->amplitude_step = v->amp_inc / 4294967295.0;
    out->slides = v->amp_inc != 0 || v->blend_inc != 0;
}

}  // namespace zoverar

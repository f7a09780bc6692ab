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
#include "noise_rows.h"
#include "scanner.h"
#include "slide_steps.h"
#include "spec_notes.h"

namespace zoverar {

namespace {

noise_voice* as_noise(voice* v) { return static_cast<noise_voice*>(v); }
const noise_voice* as_noise(const voice* v) { return static_cast<const noise_voice*>(v); }

// Both ears' rows as they stand at a frame count, kept as the weighted sums
// of the rows above row 0 for the voice's colour and for the colour it
// blends into. Row 0 changes every frame and is drawn afresh each time; row
// r above it changes every 2^r frames, when it is updated in the sums.
struct ear_rows {
    std::array<std::array<uint32_t, NOISE_ROWS>, 2> keys;
    std::array<std::array<int32_t, NOISE_ROWS>, 2> values;
    std::array<int32_t, 2> upper_own, upper_blend;
    int rows;  // the rows in use; the others weigh nothing

    void start(int32_t channel, uint32_t position, const row_weights& own, const row_weights& blend) {
        rows = rows_in_use(own, blend);
        for (int ear = 0; ear < 2; ++ear) {
            upper_own[ear] = upper_blend[ear] = 0;
            for (int r = 0; r < rows; ++r) {
                keys[ear][r] = row_key(channel, ear, r);
                values[ear][r] = row_value(keys[ear][r], position >> r);
                if (r == 0) continue;
                upper_own[ear] += own[r] * values[ear][r];
                upper_blend[ear] += blend[r] * values[ear][r];
            }
        }
    }

    // Row 0 of an ear at `position`.
    int32_t first(int ear, uint32_t position) const { return row_value(keys[ear][0], position); }

    // The frame count has moved on to `position`: the rows above 0 whose
    // index changed there draw new values.
    template <bool Blending>
    void advance(uint32_t position, const row_weights& own, const row_weights& blend) {
        if (position & 1 || rows == 1) return;
        const int changed = std::min(std::countr_zero(position), rows - 1);
        for (int r = 1; r <= changed; ++r) {
            const uint32_t index = position >> r;
            for (int ear = 0; ear < 2; ++ear) {
                const int32_t value = row_value(keys[ear][r], index);
                const int32_t delta = value - values[ear][r];
                values[ear][r] = value;
                upper_own[ear] += own[r] * delta;
                if constexpr (Blending) upper_blend[ear] += blend[r] * delta;
            }
        }
    }
};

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

void noise_xfer(voice* from, voice* to) { as_noise(to)->position = as_noise(from)->position; }

namespace {

// The loop of noise_gen. A steady colour (no crossfade under way or held)
// leaves out the second colour's arithmetic: its share is 0 throughout,
// which gives the own colour's noise exactly. The blended noise is the own
// colour's crossfaded toward the blend colour's by the top 11 bits of the
// blend, and lies between the two.
template <bool Blending>
void noise_loop(noise_voice& v, int32_t count, int32_t* mix) {
    const auto own = static_cast<std::size_t>(clamp_colour(v.colour));
    const auto into = static_cast<std::size_t>(clamp_colour(v.blend_colour));
    const row_weights& own_weights = weights[own];
    const row_weights& blend_weights = Blending ? weights[into] : weights[own];
    ear_rows rows;
    rows.start(v.channel, v.position, own_weights, blend_weights);

    for (int32_t i = 0; i < count; ++i, mix += 2) {
        const auto factor = static_cast<int32_t>(v.amp >> 20);
        std::array<int32_t, 2> noise;
        for (int ear = 0; ear < 2; ++ear) {
            const auto e = static_cast<std::size_t>(ear);
            const int32_t first = rows.first(ear, v.position);
            noise[e] = normalised(own_weights[0] * first + rows.upper_own[e], scales[own]);
            if constexpr (Blending) {
                const auto share = static_cast<int32_t>(v.blend >> 21);
                const int32_t other = normalised(blend_weights[0] * first + rows.upper_blend[e], scales[into]);
                noise[e] += (other - noise[e]) * share >> 11;
            }
        }
        mix[0] = add_wrap(mix[0], factor * noise[0]);
        mix[1] = add_wrap(mix[1], factor * noise[1]);
        v.amp += static_cast<uint32_t>(v.amp_inc);
        if constexpr (Blending) v.blend += static_cast<uint32_t>(v.blend_inc);
        ++v.position;
        rows.advance<Blending>(v.position, own_weights, blend_weights);
    }
}

}  // namespace

void noise_gen(voice* voice_header, int32_t count, int32_t* mix) {
#if ZOVERAR_HAVE_AVX512_CODE
    if (cpu_has_avx512()) return noise_gen_avx512(as_noise(voice_header), count, mix);
#endif
    noise_gen_scalar(as_noise(voice_header), count, mix);
}

void noise_gen_scalar(noise_voice* voice_state, int32_t count, int32_t* mix) {
    noise_voice v = *voice_state;  // work on a local copy, kept in registers
    if (blends(v))
        noise_loop<true>(v, count, mix);
    else
        noise_loop<false>(v, count, mix);
    *voice_state = v;
}

void noise_seek(voice* voice_header, uint32_t frames) {
    noise_voice* v = as_noise(voice_header);
    v->position += frames;
    v->amp += frames * static_cast<uint32_t>(v->amp_inc);
    v->blend += frames * static_cast<uint32_t>(v->blend_inc);
}

void noise_dump(voice* voice_header, FILE* out) {
    const noise_voice* v = as_noise(voice_header);
    std::fprintf(out, ":\n");
    std::fprintf(out, "    noise:   %s, frame %08X\n", noise_colour_name(v->colour), v->position);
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

// The noise voice: reading its spec text, crossfading colours, drawing the
// noise row by row and dumping its state.
#include "noise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "alloc.h"
#include "fixed.h"
#include "scanner.h"
#include "sine_table.h"
#include "slide_steps.h"

namespace zoverar {

namespace {

noise_voice* as_noise(voice* v) { return static_cast<noise_voice*>(v); }
const noise_voice* as_noise(const voice* v) { return static_cast<const noise_voice*>(v); }

constexpr int COLOURS = 3;
constexpr int32_t ROW_BOUND = 32768;  // |row value| <= 32768

using row_weights = std::array<int32_t, NOISE_ROWS>;

// Brown doubles the weight from row to row. The rows are held values, so
// each row's spectrum also has tails above its own band, falling 6 dB an
// octave; with doubled weights the whole measures 6 dB an octave from
// 100 Hz to 5 kHz (3 dB a row, the rule for held rows alone, measures 5.5).
constexpr std::array<row_weights, COLOURS> weights = {{
    {1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048},
}};

// A colour's weighted sum S of the rows is brought to the sine table's
// peak as (S * factor) >> shift, with the largest shift at which the
// product of the largest sum still fits 31 bits: the noise never exceeds
// 524287, as a tone never exceeds the table's peak.
struct colour_scale {
    int32_t factor;
    int shift;
};

constexpr int64_t bound_of(const row_weights& w) {
    int64_t sum = 0;
    for (int32_t x : w) sum += x;
    return sum * ROW_BOUND;
}

constexpr colour_scale scale_for(const row_weights& w) {
    const int64_t bound = bound_of(w);
    colour_scale best{0, 0};
    for (int shift = 0; shift < 31; ++shift) {
        const int64_t factor = (int64_t{ST_PEAK} << shift) / bound;
        if (factor * bound > INT32_MAX) break;
        best = {static_cast<int32_t>(factor), shift};
    }
    return best;
}

constexpr std::array<colour_scale, COLOURS> scales = {scale_for(weights[0]), scale_for(weights[1]),
                                                      scale_for(weights[2])};

// Every colour's largest sum times its factor fits 31 bits and comes out
// within the table's peak.
constexpr bool scales_fit() {
    for (std::size_t c = 0; c < COLOURS; ++c) {
        const int64_t top = bound_of(weights[c]) * scales[c].factor;
        if (scales[c].factor <= 0 || top > INT32_MAX || (top >> scales[c].shift) > ST_PEAK) return false;
    }
    return true;
}
static_assert(scales_fit());

// A 32-bit integer mix in which every input bit reaches every output bit.
constexpr uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The stream of one row of one ear of one channel.
constexpr uint32_t row_key(int32_t channel, int ear, int row) {
    return mix32(mix32(static_cast<uint32_t>(channel)) + static_cast<uint32_t>(ear * NOISE_ROWS + row + 1) * 0x9E3779B9u);
}

constexpr int32_t row_value(uint32_t key, uint32_t index) {
    return static_cast<int32_t>(mix32(index ^ key) >> 16) - ROW_BOUND;
}

// The rows up to the last one that either colour weighs: white needs one.
constexpr int rows_in_use(const row_weights& a, const row_weights& b) {
    int rows = 1;
    for (int r = 0; r < NOISE_ROWS; ++r)
        if (a[r] != 0 || b[r] != 0) rows = r + 1;
    return rows;
}

constexpr int32_t normalised(int32_t sum, const colour_scale& scale) { return (sum * scale.factor) >> scale.shift; }

int32_t clamp_colour(int32_t colour) { return colour >= 0 && colour < COLOURS ? colour : noise_white; }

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

}  // namespace

voice* noise_init(tono_ctx*, const char* spec, char** message) {
    *message = nullptr;
    parse_cursor cursor{spec, spec, spec};
    if (parse(&cursor, "-%E")) return make_record<noise_voice>();

    const char* begin = nullptr;
    const char* end = nullptr;
    if (!parse(&cursor, "%i", &begin, &end)) return nullptr;
    const auto is = [&](const char* name) {
        return static_cast<std::size_t>(end - begin) == std::strlen(name) && std::memcmp(begin, name, std::strlen(name)) == 0;
    };
    int32_t colour = 0;
    if (is("white"))
        colour = noise_white;
    else if (is("pink"))
        colour = noise_pink;
    else if (is("brown"))
        colour = noise_brown;
    else
        return nullptr;

    double percent = 0;
    if (!parse(&cursor, "/%f%E", &percent)) {
        *message = copy_text("Bad noise spec, expecting /<amp> at end");
        return nullptr;
    }
    auto* v = make_record<noise_voice>();
    v->colour = v->blend_colour = colour;
    v->amp = amplitude_of_percent(percent);
    return v;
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
    noise_voice v = *as_noise(voice_header);
    if (v.blend == 0 && v.blend_inc == 0)
        noise_loop<false>(v, count, mix);
    else
        noise_loop<true>(v, count, mix);
    *as_noise(voice_header) = v;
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

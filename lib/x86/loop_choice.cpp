// The choice of every loop's variant, and the check that the 16-lane loops
// must pass on this processor before they are chosen.
#include "loop_choice.h"

#include <cstddef>
#include <initializer_list>

#include "cpu_features.h"
#include "dither.h"
#include "fixed.h"

namespace zoverar {

namespace {

constexpr loop_set scalar_loops{dither_reduce_scalar, bin_gen_scalar, pulse_gen_scalar, noise_gen_scalar,
                                bed_gen_scalar};


// The one-frame loops from the start, so that no loop is ever missing; the
// lesser vector loops while the library loads; the check may raise it once.
constinit loop_set chosen = scalar_loops;
[[maybe_unused]] const bool lesser_chosen = (chosen = lesser_loops(), true);
bool wide_chosen = false;

bool has_stand_in = false;
loop_set stand_in{};

// The 16-lane loops of this processor, if it runs them and ZOVERAR_SIMD
// allows them, or the tests' stand-in.
bool wide_candidates(loop_set* wide) {
    if (has_stand_in) {
        *wide = stand_in;
        return true;
    }
#if ZOVERAR_HAVE_AVX512_CODE
    if (cpu_allows_avx512()) {
        *wide = {dither_reduce_avx512, bin_gen_avx512, pulse_gen_avx512, noise_gen_avx512, bed_gen_avx2};
        return true;
    }
#endif
    return false;
}

// Each check renders two runs into one mix, 37 frames and then 40 from where
// the first left the voice: whole stretches of 8 and 16 frames, tails
// before and after them, a mix that starts off any vector boundary, and a
// second run that shows any fault in the end state of the first.
constexpr int FIRST_RUN = 37;
constexpr int SECOND_RUN = 40;
constexpr int FRAMES = FIRST_RUN + SECOND_RUN;
constexpr int MIX_VALUES = 2 * FRAMES + 1;  // one value before the frames

// A mix of recognisable values, the same for both loops.
void fill_mix(int32_t* mix) {
    uint32_t x = 0x9E3779B9u;
    for (int i = 0; i < MIX_VALUES; ++i) {
        x = x * 1664525u + 1013904223u;
        mix[i] = static_cast<int32_t>(x);
    }
}

bool same_mix(const int32_t* a, const int32_t* b) {
    for (int i = 0; i < MIX_VALUES; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <class Voice>
using voice_loop = void (*)(Voice*, int32_t, int32_t*);

// Both loops' two runs from `start`: the same mix, and end states that
// `same` finds alike.
template <class Voice, class Same>
bool voice_loops_agree(voice_loop<Voice> wide, voice_loop<Voice> scalar, const Voice& start, Same same) {
    int32_t want[MIX_VALUES], got[MIX_VALUES];
    fill_mix(want);
    fill_mix(got);
    Voice reference = start, candidate = start;
    scalar(&reference, FIRST_RUN, want + 1);
    scalar(&reference, SECOND_RUN, want + 1 + 2 * FIRST_RUN);
    wide(&candidate, FIRST_RUN, got + 1);
    wide(&candidate, SECOND_RUN, got + 1 + 2 * FIRST_RUN);
    return same_mix(want, got) && same(reference, candidate);
}

// A steady tone, everything sliding and fading at once, the largest
// increments with fractions at the top, and steps that borrow under a fade
// that wraps.
constexpr two_tone two_tone_states[] = {
    {0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0},
    {0xDEADBEEFu, 0x01234567u, 29217464, -486958, 0xDE7C, 0x1234, 0x7FFFFFFF, 14473135, -434195, -38956},
    {0x80000000u, 0x7FFFFFFFu, 2147483647, 2147483647, 65535, 65535, 0xFFFFFFFFu, 0x7FFF0000, 0x7FFF0000, 0},
    {5, 7, 100, -100, 0, 0, 1, -1, -65537, 0x7FFFFFFF},
};

// A voice of either two-tone kind in the state `t`, its header zero.
template <class Voice>
Voice two_tone_voice(const two_tone& t) {
    Voice v{};
    static_cast<two_tone&>(v) = t;
    return v;
}

// The running states alike; the headers never move.
template <class Voice>
bool same_two_tone(const Voice& a, const Voice& b) {
    return static_cast<const two_tone&>(a) == static_cast<const two_tone&>(b);
}

// The noise voice's states come from its own spec texts, slides and seeking,
// and its end states show through the second run: steady white, and pink
// crossfading into brown across a turn of the slowest rows.
bool noise_loops_agree(voice_loop<noise_voice> wide, tono_ctx* ctx) {
    struct noise_case {
        const char* spec;
        const char* into;  // the voice it slides into, or null
        uint32_t position;
    };
    const noise_case cases[] = {{"white/100", nullptr, 5}, {"pink/30", "brown/10", 2048 - FIRST_RUN + 3}};
    bool agree = true;
    for (const noise_case& c : cases) {
        char* message = nullptr;
        voice* from = noise_init(ctx, c.spec, &message);
        voice* into = c.into != nullptr ? noise_init(ctx, c.into, &message) : nullptr;
        from->channel = 3;
        noise_seek(from, c.position);
        from->time = 0;
        if (into != nullptr) into->time = 50;
        noise_slide(from, into);
        const auto ignore_state = [](const noise_voice&, const noise_voice&) { return true; };
        agree = agree && voice_loops_agree(wide, noise_gen_scalar, *static_cast<noise_voice*>(from), ignore_state);
        noise_term(from);
        if (into != nullptr) noise_term(into);
    }
    return agree;
}

// Mix sums of every size and sign, at two dither states.
bool reductions_agree(decltype(loop_set::dither_reduce) wide) {
    int32_t mix[MIX_VALUES];
    fill_mix(mix);
    mix[1] = 2147483647;
    mix[2] = -2147483647 - 1;
    mix[3] = -1;
    for (const uint16_t start : {uint16_t{0}, uint16_t{0xFFFF}}) {
        int16_t want[2 * FRAMES], got[2 * FRAMES];
        const uint16_t want_end = dither_reduce_scalar(mix + 1 + 2 * FIRST_RUN, want + 2 * FIRST_RUN, SECOND_RUN,
                                                       dither_reduce_scalar(mix + 1, want, FIRST_RUN, start));
        const uint16_t got_end =
            wide(mix + 1 + 2 * FIRST_RUN, got + 2 * FIRST_RUN, SECOND_RUN, wide(mix + 1, got, FIRST_RUN, start));
        if (want_end != got_end) return false;
        for (int i = 0; i < 2 * FRAMES; ++i)
            if (want[i] != got[i]) return false;
    }
    return true;
}

}  // namespace

loop_set lesser_loops() {
#if ZOVERAR_HAVE_AVX2_CODE
    if (cpu_allows_avx2()) return {dither_reduce_avx2, bin_gen_avx2, pulse_gen_avx2, noise_gen_avx2, bed_gen_avx2};
#endif
    return scalar_loops;
}

bool loops_agree_with_scalar(const loop_set& wide, tono_ctx* ctx) {
    bool agree = reductions_agree(wide.dither_reduce);
    for (const two_tone& t : two_tone_states) {
        agree = agree && voice_loops_agree(wide.bin_gen, bin_gen_scalar, two_tone_voice<bin_voice>(t),
                                           same_two_tone<bin_voice>);
        agree = agree && voice_loops_agree(wide.pulse_gen, pulse_gen_scalar, two_tone_voice<pulse_voice>(t),
                                           same_two_tone<pulse_voice>);
    }
    return agree && noise_loops_agree(wide.noise_gen, ctx);
}

void settle_loop_choice(tono_ctx* ctx) {
    // A static's initialiser runs once, and callers that meet it while it
    // runs wait for it (without the thread-local state of a once flag, which
    // would tie the program to the dynamic loader's own library).
    [[maybe_unused]] static const bool settled = [ctx] {
        loop_set wide{};
        if (wide_candidates(&wide) && loops_agree_with_scalar(wide, ctx)) {
            chosen = wide;
            wide_chosen = true;
        }
        return true;
    }();
}

void stand_in_wide_loops(const loop_set& wide) {
    stand_in = wide;
    has_stand_in = true;
}

const loop_set& chosen_loops() { return chosen; }

bool cpu_has_avx512() { return wide_chosen; }

}  // namespace zoverar

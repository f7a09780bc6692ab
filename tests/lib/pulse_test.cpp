// The isochronic pulse voice: spec texts, carrier, rate, depth and
// smoothness of the sound, slides, and seeking against rendering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "pulse.h"
#include "render_away.h"
#include "signal_measure.h"
#include "spec_message.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

// Checks the pulse voice from two sides. The first tests judge it from outside: which texts are
// accepted, what frequencies, peaks and steps the rendered sound has, and what a view shows in the
// middle of a slide. The seek tests work on the bare running state instead: one copy is rendered
// with pulse_gen, another is moved with pulse_seek, and the two must end equal in every field of
// pulse_state.
constexpr int32_t kSecond = 44100;

TEST(Pulse, SpecTexts) {
    const char* bad = "Bad isochronic pulse spec, expecting @<rate>/<amp> at end";
    const char* binaural = "Bad binaural beat spec, expecting /<amp> at end";
    struct text_case {
        const char* spec;
        const char* message;  // null when accepted
    };
    // The message shows which voice type claimed the text. An @ straight after a readable carrier
    // makes it a pulse, a signed beat makes it binaural even if an @ follows, and without a
    // carrier no type takes it. White space is fine between the parts but not after the amplitude.
    for (const text_case& c : std::vector<text_case>{
             {"200@10/40", nullptr},
             {"A3@6/30", nullptr},
             {"m57@6/30", nullptr},
             {"200 @ 10 / 40", nullptr},
             {"200@/40", bad},
             {"200@10", bad},
             {"200@10/", bad},
             {"200@10/40 ", bad},
             {"200@x/40", bad},
             {"200@10@3/40", bad},
             {"200+10@5/40", binaural},  // a beat, then junk: the binaural voice's
             {"200+10/50", nullptr},
             {"@10/40", "Spec does not match any known voice type"},
         })
        EXPECT_EQ(spec_message(c.spec), c.message != nullptr ? c.message : "") << "'" << c.spec << "'";
}

TEST(Pulse, CarrierInBothEarsRaisedCosineAtTheRate) {
    const rendered_ears ears = render_session({{1, 0, 0, "200@10/40"}}, 2 * kSecond);
    EXPECT_EQ(ears.left, ears.right);
    // A tone times (1 - cos) / 2: half the amplitude at the carrier, a
    // quarter at carrier -+ rate, nothing further out.
    const double a = peak_for_percent(40);
    // One second holds whole numbers of cycles of 180, 190, 200, 210 and 220 Hz, so the five
    // measurements do not leak into each other. The session lasts two seconds to leave room for
    // the window.
    const auto window = static_cast<std::size_t>(kSecond);
    EXPECT_NEAR(amplitude_at(ears.left, 200, window, window), a / 2, a * 0.01);
    EXPECT_NEAR(amplitude_at(ears.left, 210, window, window), a / 4, a * 0.01);
    EXPECT_NEAR(amplitude_at(ears.left, 190, window, window), a / 4, a * 0.01);
    // An envelope that is not a pure raised cosine would have a part at twice the rate, 20 Hz, and
    // that would show up here at 200 + 20 and below at 200 - 20.
    EXPECT_LT(amplitude_at(ears.left, 220, window, window), a * 0.005);
    EXPECT_LT(amplitude_at(ears.left, 180, window, window), a * 0.005);
}

TEST(Pulse, FallsToSilenceAndRisesToItsAmplitudeWithoutASteps) {
    // A note name for the carrier, 6 pulses a second.
    const rendered_ears ears = render_session({{1, 0, 0, "A3@6/30"}}, kSecond);
    const double a = peak_for_percent(30);
    EXPECT_LE(peak_of(ears.left), a);
    EXPECT_GT(peak_of(ears.left), a * 0.99) << "the crest reaches the amplitude";
    // Around each trough (every 7350 frames) the sound is all but silent.
    for (std::size_t trough = 7350; trough < ears.left.size(); trough += 7350) {
        // 44100 / 6 = 7350 frames make one pulse. Twenty frames from the trough the envelope is (1
        // - cos(2 pi * 20 / 7350)) / 2, about 0.00007, well under the 0.001 allowed. The trough at
        // frame 0 is left out because the range would begin before the buffer.
        const std::vector<double> around(ears.left.begin() + static_cast<std::ptrdiff_t>(trough) - 20,
                                         ears.left.begin() + static_cast<std::ptrdiff_t>(trough) + 20);
        EXPECT_LT(peak_of(around), a * 0.001) << "trough at " << trough;
    }
    // No click: no frame moves further than a tone of the amplitude at the
    // carrier plus the rate can move in one frame.
    const double tone_step = a * 2 * std::numbers::pi * (220.0 + 6.0) / 44100;
    EXPECT_LT(largest_step(ears.left), tone_step * 1.02);
}

TEST(Pulse, StartsAndEndsSilentAgainstOtherKinds) {
    // The pulse begins in its trough, so switching to it from silence makes
    // no click; a cut into silence after it can.
    const rendered_ears ears = render_session({{1, 1000, 0, "300@4/50"}}, 1200);
    // Nine frames into a 4 Hz pulse the envelope has only reached about 0.000007 of full height,
    // so the limit of 0.0001 holds whatever the carrier does. A pulse starting at its crest would
    // fail at once.
    for (std::size_t i = 1000; i < 1010; ++i) EXPECT_LT(std::abs(ears.left[i]), peak_for_percent(50) * 1e-4) << i;
}

TEST(Pulse, SlideMovesCarrierRateAndAmplitudeLinearly) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "200@10/40"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 2 * kSecond, 1, "300@4/20"), nullptr);
    // Two sums for each frame, left and right.
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(kSecond));
    tono_gen32(ctx, mix.data(), kSecond);  // half-way
    tono_schedule_view* view = tono_view(ctx);
    ASSERT_EQ(view->channels[0].count, 2);
    // The first voice is still the current one while it slides toward the second. The expected
    // values are the midpoints: (200 + 300) / 2 = 250, (10 + 4) / 2 = 7 and (40 % + 20 %) / 2 =
    // 0.30. This reference points into the view, so it must not be used after tono_view_free.
    const tono_voice_view& now = view->channels[0].voices[0];
    EXPECT_EQ(now.kind, TONO_KIND_PULSE);
    EXPECT_EQ(now.slides, 1);
    EXPECT_NEAR(now.carrier, 250, 0.01);
    EXPECT_NEAR(now.rate, 7, 0.01);
    EXPECT_NEAR(now.amplitude, 0.30, 0.001);
    EXPECT_EQ(now.beat, 0);
    tono_view_free(view);
    tono_term(ctx);
}

// The running state of a pulse, field by field.
using pulse_state = std::tuple<uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t,
                               int32_t>;

// The order here must match pulse_state and state_of. Many fields share a type, so swapping two of
// them would still compile and set up a different state than the one the table names.
pulse_voice make(const pulse_state& s) {
    pulse_voice v{};
    std::tie(v.phase, v.pulse_phase, v.carrier, v.rate, v.carrier_frac, v.rate_frac, v.amp, v.carrier_inc,
             v.rate_inc, v.amp_inc) = s;
    return v;
}

pulse_state state_of(const pulse_voice& v) {
    return {v.phase,     v.pulse_phase, v.carrier,     v.rate,     v.carrier_frac,
            v.rate_frac, v.amp,         v.carrier_inc, v.rate_inc, v.amp_inc};
}

// The reference result: the frames are really rendered, on a fresh copy, so the start state can be
// reused for sought.
pulse_state stepped(const pulse_state& s, uint32_t frames) {
    pulse_voice v = make(s);
    render_away(&v, frames, pulse_gen);
    return state_of(v);
}

pulse_state sought(const pulse_state& s, uint32_t frames) {
    pulse_voice v = make(s);
    pulse_seek(&v, frames);
    return state_of(v);
}

constexpr int32_t kMax = 2147483647;
// Written as a subtraction so that each step of the expression fits in 32 bits.
constexpr int32_t kMin = -kMax - 1;
// The largest step that can be added to a full 16-bit fraction without leaving int32_t: 0x7FFF0000
// + 0xFFFF = 0x7FFFFFFF.
constexpr int32_t kMaxStep = 0x7FFF0000;

TEST(PulseSeek, EdgeStatesMatchRendering) {
    struct seek_case {
        const char* name;
        pulse_state start;
        uint32_t frames;
    };
    // Each case puts one limit within reach of its frame count. For the carry, 0xFFFF + 1
    // overflows 16 bits on the very first frame; for the borrow, 0 - 1 goes below zero just as
    // early. In the amplitude case, 0xFFFFFF00 plus kMax passes 2^32 on the first step.
    for (const seek_case& c : std::vector<seek_case>{
             {"no frames", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
             {"steady", {0, 0, 19478310, 973916, 0, 0, 0x66666666, 0, 0, 0}, 44100},
             {"phases wrap", {0xFFFFFFF0u, 0xFFFFFFFFu, kMax, kMax, 0, 0, 0, 0, 0, 0}, 1001},
             {"fractions carry at once", {0, 0, 100, -100, 0xFFFF, 0xFFFF, 0, 1, 1, 0}, 3},
             {"fractions borrow at once", {0, 0, 100, -100, 0, 0, 0, -1, -1, 0}, 3},
             {"largest steps", {7, 9, 0, 0, 0xFFFF, 0, 0, kMaxStep, -kMax, 0}, 70000},
             {"frequencies wrap", {0, 0, kMax - 5, kMin + 3, 0x8000, 0x1234, 0, 0x18000, -0x20001, 0}, 5000},
             {"amplitude wraps", {0, 0, 0, 0, 0, 0, 0xFFFFFF00u, 0, 0, kMax}, 9},
             // States no slide sets up are stepped until the closed form holds.
             {"fraction out of range", {0, 0, 10, 10, 0x12345, -7, 0, 3, -3, 0}, 1000},
             {"step above the cap", {0, 0, 10, 10, 0xFFFF, 0, 0, kMax, kMin, 0}, 1000},
             {"beyond a mix buffer", {0x12345678, 0x9ABCDEF0u, -19478310, 486958, 0x1111, 0xEEEE, 0x40000000,
                                      -3210987, 4321, -1234},
              3000000},
         })
        EXPECT_EQ(sought(c.start, c.frames), stepped(c.start, c.frames)) << c.name;
}

TEST(PulseSeek, RandomStatesMatchRendering) {
    // A fixed seed, so that a failing case number can be run again.
    std::mt19937 rng(1806);
    std::uniform_int_distribution<uint32_t> any;
    // Fractions and steps stay in the ranges above, unlike the last table entries; the other
    // fields may take any 32-bit value.
    std::uniform_int_distribution<int32_t> frac(0, 0xFFFF), step(-kMax, kMaxStep), length(1, 10000);
    for (int i = 0; i < 2000; ++i) {
        // Unscaled steps are nearly all huge. Shifting every second carrier step and every third
        // rate step right by 0 to 30 bits brings in small ones of both signs, and every sixth case
        // scales both.
        const pulse_state s{any(rng),
                            any(rng),
                            static_cast<int32_t>(any(rng)),
                            static_cast<int32_t>(any(rng)),
                            frac(rng),
                            frac(rng),
                            any(rng),
                            i % 2 == 0 ? step(rng) >> (any(rng) % 31) : step(rng),
                            i % 3 == 0 ? step(rng) >> (any(rng) % 31) : step(rng),
                            static_cast<int32_t>(any(rng))};
        const auto frames = static_cast<uint32_t>(length(rng));
        ASSERT_EQ(sought(s, frames), stepped(s, frames)) << "case " << i << ", " << frames << " frames";
    }
}

}  // namespace
}  // namespace zoverar::testing

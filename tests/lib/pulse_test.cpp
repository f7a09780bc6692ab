// The isochronic pulse voice: spec texts, carrier, rate, depth and
// smoothness of the sound and slides (its seeking is seek_test.cpp's).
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

}  // namespace
}  // namespace zoverar::testing

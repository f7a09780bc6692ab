// What the public header promises a caller, checked through the public calls
// alone: the clamps and saturations of spec texts, the wrap-around of an
// overloaded mix, what a rejected text still does, and the rate limits.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dither.h"
#include "zoverar.h"

namespace zoverar {
namespace {

struct event {
    int32_t channel, time, slide;
    const char* spec;
};

// The undithered mix of `frames` frames of a fresh context at 44100 after
// the events, each of which must be accepted.
std::vector<int32_t> mix_of(const std::vector<event>& events, int32_t frames = 2000) {
    tono_ctx* ctx = tono_init(44100);
    for (const event& e : events) {
        char* message = tono_set(ctx, e.channel, e.time, e.slide, e.spec);
        EXPECT_EQ(message, nullptr) << e.spec << ": " << message;
        std::free(message);
    }
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(frames));
    tono_gen32(ctx, mix.data(), frames);
    tono_term(ctx);
    return mix;
}

std::vector<int32_t> mix_of(const char* spec) { return mix_of({{1, 0, 0, spec}}); }

// Two texts the header says mean the same sound, and why.
struct same_sound {
    const char* spec;
    const char* as;
    const char* because;
};

void PrintTo(const same_sound& c, std::ostream* os) { *os << '"' << c.spec << "\" as \"" << c.as << '"'; }

class SpecMeaningTest : public ::testing::TestWithParam<same_sound> {};

TEST_P(SpecMeaningTest, RendersLikeItsEquivalent) {
    const std::vector<int32_t> mix = mix_of(GetParam().spec);
    EXPECT_EQ(mix, mix_of(GetParam().as)) << GetParam().because;
    EXPECT_NE(mix, mix_of("-")) << "the comparison must not be between two silences";
}

INSTANTIATE_TEST_SUITE_P(
    Clamps, SpecMeaningTest,
    ::testing::Values(same_sound{"1e9/50", "22050/50", "a carrier at or above half the rate saturates there"},
                      same_sound{"30000+4/50", "22050+4/50", "the carrier saturates before the beat is added"},
                      same_sound{"200+1e6/50", "200+44100/50", "a beat at or beyond the rate saturates there"},
                      same_sound{"200/150", "200/100", "an amplitude above 100 % is full scale"},
                      same_sound{"200/1e999", "200/100", "an infinite amplitude is full scale"},
                      same_sound{"200/100.01", "200/100", "the amplitude is clamped, not wrapped"}));

INSTANTIATE_TEST_SUITE_P(
    Notation, SpecMeaningTest,
    ::testing::Values(same_sound{"A4/50", "440/50", "A4 is 440 Hz"}, same_sound{"m69/50", "A4/50", "m69 is A4"},
                      same_sound{"A4^/50", "m69.5/50", "a quarter-tone up"},
                      same_sound{"A4v/50", "m68.5/50", "a quarter-tone down"},
                      same_sound{"Bb3/50", "A#3/50", "a flat is the sharp of the note below"},
                      same_sound{" A 4 +4 /50", "A4+4/50", "white space before the text, the octave, the sign, /"},
                      same_sound{"m -12/50", "m-12/50", "white space after m"},
                      same_sound{"1e3/50", "1000/50", "numbers take an exponent"}));

TEST(SpecMeaning, NegativeAmplitudeIsSilent) {
    EXPECT_EQ(mix_of("200/-5"), mix_of("-"));
    EXPECT_EQ(mix_of("200/0"), mix_of("-"));
}

TEST(SpecMeaning, TextsTheHeaderRejects) {
    const struct {
        const char* spec;
        const char* message;
    } cases[] = {
        {"200+10/50 ", "Bad binaural beat spec, expecting /<amp> at end"},  // nothing after the amplitude
        {"200 10/50", "Bad binaural beat spec, expecting /<amp> at end"},   // a beat needs its sign
        {"a4/50", "Spec does not match any known voice type"},              // note letters are upper case
        {" m69/50x", "Bad binaural beat spec, expecting /<amp> at end"},
        {"0x10/50", "Bad binaural beat spec, expecting /<amp> at end"},  // no hexadecimal: 0 Hz, then "x"
        {"inf/50", "Spec does not match any known voice type"},
    };
    for (const auto& c : cases) {
        tono_ctx* ctx = tono_init(44100);
        char* message = tono_set(ctx, 1, 0, 0, c.spec);
        EXPECT_STREQ(message, c.message) << '"' << c.spec << '"';
        std::free(message);
        tono_term(ctx);
    }
}

// Two channels at full scale add up past the 32-bit range: the sums wrap
// around instead of clipping.
TEST(Mix, OverloadedSumsWrapAround) {
    const std::vector<int32_t> one = mix_of({{1, 0, 0, "A4/100"}});
    const std::vector<int32_t> two = mix_of({{1, 0, 0, "A4/100"}, {2, 0, 0, "A4/100"}});
    bool wrapped = false;
    for (std::size_t i = 0; i < one.size(); ++i) {
        ASSERT_EQ(two[i], static_cast<int32_t>(2u * static_cast<uint32_t>(one[i]))) << "sum " << i;
        wrapped |= (one[i] > 0) != (two[i] > 0) && one[i] != 0;
    }
    EXPECT_TRUE(wrapped) << "the overload must have reached past the range";
}

// A rejected text adds nothing, yet its channel is cut at the event's time
// and the voice left last holds steady: here the slide toward the voice at
// 300 ends, and the channel sounds as if only the first event had been set.
TEST(RejectedText, StillCutsTheChannelAtItsTime) {
    tono_ctx* ctx = tono_init(44100);
    std::free(tono_set(ctx, 1, 100, 0, "200/50"));
    std::free(tono_set(ctx, 1, 300, 1, "300/10"));
    char* message = tono_set(ctx, 1, 200, 0, "x/10");
    EXPECT_STREQ(message, "Spec does not match any known voice type");
    std::free(message);
    std::vector<int32_t> mix(2 * 2000);
    tono_gen32(ctx, mix.data(), 2000);
    tono_term(ctx);
    EXPECT_EQ(mix, mix_of({{1, 100, 0, "200/50"}}));
}

TEST(RejectedText, StillCreatesItsChannel) {
    tono_ctx* ctx = tono_init(44100);
    std::free(tono_set(ctx, 7, 0, 0, "x"));
    tono_schedule_view* view = tono_view(ctx);
    ASSERT_EQ(view->count, 1);
    EXPECT_EQ(view->channels[0].num, 7);
    tono_view_free(view);
    tono_term(ctx);
}

// A NULL text is refused with a message before the channel is touched: the
// slide toward the voice at 300 still sounds, and no channel is created.
TEST(RejectedText, NullIsRefusedWithTheChannelUntouched) {
    tono_ctx* ctx = tono_init(44100);
    std::free(tono_set(ctx, 1, 100, 0, "200/50"));
    std::free(tono_set(ctx, 1, 300, 1, "300/10"));
    char* message = tono_set(ctx, 1, 200, 0, nullptr);
    EXPECT_STREQ(message, "No spec text (NULL)");
    std::free(message);
    message = tono_set(ctx, 2, 0, 0, nullptr);
    EXPECT_STREQ(message, "No spec text (NULL)");
    std::free(message);
    tono_schedule_view* view = tono_view(ctx);
    ASSERT_EQ(view->count, 1);
    EXPECT_EQ(view->channels[0].num, 1);
    tono_view_free(view);
    std::vector<int32_t> mix(2 * 2000);
    tono_gen32(ctx, mix.data(), 2000);
    tono_term(ctx);
    EXPECT_EQ(mix, mix_of({{1, 100, 0, "200/50"}, {1, 300, 1, "300/10"}}));
}

TEST(Gen32, LeavesTheDitherAlone) {
    tono_ctx* ctx = tono_init(44100);
    std::free(tono_set(ctx, 1, 0, 0, "200/50"));
    const uint16_t before = dither_state();
    std::vector<int32_t> mix(2 * 5000);
    tono_gen32(ctx, mix.data(), 5000);
    EXPECT_EQ(dither_state(), before);
    int16_t out[2];
    tono_gen(ctx, out, 1);
    EXPECT_EQ(dither_state(), dither_next(before));
    tono_term(ctx);
}

TEST(Rate, LowestRateRendersInBlocksOfOneFrame) {
    tono_ctx* ctx = tono_init(10);
    int16_t out[2 * 5];
    tono_gen(ctx, out, 5);
    EXPECT_EQ(tono_now(ctx), 5);
    EXPECT_EQ(tono_rate(ctx), 10.0);
    tono_term(ctx);
}

}  // namespace
// A view hands its voice records out as an array, so a program built
// against an earlier release steps through them by that release's size: a
// record that grew would be read wrongly. The record ends with `rate`, as
// it has since 3.0; what later releases tell of a voice comes through calls.
TEST(PublicContract, TheVoiceRecordKeepsItsSize) {
    EXPECT_EQ(sizeof(tono_voice_view), (offsetof(tono_voice_view, rate) + sizeof(double) + alignof(tono_voice_view) - 1) /
                                           alignof(tono_voice_view) * alignof(tono_voice_view));
}

}  // namespace zoverar

// The schedule view: what a loaded context reports of its channels, and the
// loudest sum of all channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "zoverar.h"

namespace {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

struct Event {
    int32_t channel;
    int32_t time;
    int slide;
    const char* spec;
};

tono_ctx* loaded(const std::vector<Event>& events) {
    tono_ctx* ctx = tono_init(44100);
    for (const Event& e : events) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    return ctx;
}

// One voice as a short text: "time:carrier+beat/percent" with "S" for
// silent and "~" for a slide into the next, e.g. "0:S" or "44000:200+10/50~".
std::string shown(const tono_voice_view& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%d:%s%.3f%+.3f/%.1f%s", v.time, v.silent ? "S" : "", v.carrier, v.beat,
                  100 * v.amplitude, v.slides ? "~" : "");
    return text;
}

std::string shown(const tono_schedule_view* view) {
    std::string text;
    for (int32_t c = 0; c < view->count; ++c) {
        const tono_channel_view& ch = view->channels[c];
        text += std::to_string(ch.num) + ":";
        for (int32_t i = 0; i < ch.count; ++i) text += " " + shown(ch.voices[i]);
        text += "\n";
    }
    return text;
}

struct ViewCase {
    const char* name;
    std::vector<Event> events;
    const char* expected;
};

class ScheduleView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ScheduleView, ListsEveryChannelInAscendingOrder) {
    tono_ctx* ctx = loaded(GetParam().events);
    tono_schedule_view* view = tono_view(ctx);
    EXPECT_EQ(shown(view), GetParam().expected);
    EXPECT_EQ(view->rate, 44100);
    EXPECT_EQ(view->now, 0);
    tono_view_free(view);
    tono_term(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleView,
    ::testing::Values(
        ViewCase{"Empty", {}, ""},
        ViewCase{"ToneAfterTheChannelsSilence",
                 {{1, 44000, 0, "200+10/50"}},
                 "1: 0:S0.000+0.000/0.0 44000:200.000+10.000/50.0\n"},
        ViewCase{"NegativeBeatAndNote",
                 {{1, 0, 0, "A4-4/100"}},
                 "1: 0:440.000-4.000/100.0\n"},
        ViewCase{"FadeInFromSilenceStartsWithASilentCopy",
                 {{1, 44000, 1, "200+10/50"}},
                 "1: 0:S200.000+10.000/0.0~ 44000:200.000+10.000/50.0\n"},
        ViewCase{"SlideBetweenTonesAndFadeOut",
                 {{1, 0, 0, "200+10/50"}, {1, 44100, 1, "300+4/10"}, {1, 88200, 1, "-"}},
                 "1: 0:200.000+10.000/50.0~ 44100:300.000+4.000/10.0~ 88200:S0.000+0.000/0.0\n"},
        ViewCase{"ChannelsSortedByNumber",
                 {{5, 0, 0, "100/10"}, {-2, 0, 0, "200/20"}, {3, 0, 0, "300/30"}},
                 "-2: 0:200.000+0.000/20.0\n3: 0:300.000+0.000/30.0\n5: 0:100.000+0.000/10.0\n"},
        ViewCase{"LaterEventCutsWhatFollows",
                 {{1, 100, 0, "200/50"}, {1, 200, 0, "300/50"}, {1, 150, 0, "-"}},
                 "1: 0:S0.000+0.000/0.0 100:200.000+0.000/50.0 150:S0.000+0.000/0.0\n"}),
    CaseName{});

struct PeakCase {
    const char* name;
    std::vector<Event> events;
    double peak;
    int32_t at;
};

class SchedulePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(SchedulePeak, IsTheLoudestSumOfAllChannels) {
    tono_ctx* ctx = loaded(GetParam().events);
    tono_schedule_view* view = tono_view(ctx);
    int32_t at = -1;
    EXPECT_NEAR(tono_view_peak(view, &at), GetParam().peak, 1e-9);
    EXPECT_EQ(at, GetParam().at);
    tono_view_free(view);
    tono_term(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulePeak,
    ::testing::Values(
        PeakCase{"Empty", {}, 0, 0},
        PeakCase{"OneChannelAtFullScale", {{1, 0, 0, "200/100"}}, 1.0, 0},
        PeakCase{"TwoHalvesStayWithinFullScale", {{1, 0, 0, "200/50"}, {2, 0, 0, "300/50"}}, 1.0, 0},
        PeakCase{"TwoAtSixtyFromTheSecondsStart",
                 {{1, 0, 0, "200/60"}, {2, 528000, 0, "300/60"}}, 1.2, 528000},
        PeakCase{"SlidesMeetingBetweenEventsPeakAtAnEvent",
                 // 0 -> 80 % over 10 s on one channel, 80 -> 0 % over 10 s
                 // from 5 s on the other: about 40 + 80 from 5 s to 10 s.
                 // Both slides step by 7791 units of 1/4294967295 a frame,
                 // rounded toward zero, so the sum stays flat until the
                 // rising one lands on its exact 80 % at 10 s.
                 {{1, 0, 0, "200/0"}, {1, 441000, 1, "200/80"},
                  {2, 0, 0, "300/80"}, {2, 220500, 0, "300/80"}, {2, 661500, 1, "300/0"}},
                 (3435973836.0 + 3435973836 - 220500.0 * 7791) / 4294967295, 441000},
        PeakCase{"JumpDownCountsTheFrameBefore",
                 // One channel slides up to 80 % at 10 s while the other
                 // drops from 50 % to silence at the same frame: the frame
                 // before, the slide is one step short of 80 %.
                 {{1, 0, 0, "200/0"}, {1, 441000, 1, "200/80"}, {2, 0, 0, "300/50"}, {2, 441000, 0, "-"}},
                 (440999.0 * 7791 + 2147483647) / 4294967295, 440999},
        PeakCase{"OneRisesAsAnotherDrops",
                 // A fade-in to 60 % reaching its end where a 40.01 % voice
                 // stops: the frame before, 60 % less a step and 40.01 %
                 // stay below full scale.
                 {{1, 0, 0, "-"}, {1, 4400, 1, "200/60"}, {2, 0, 0, "300/40.01"}, {2, 4400, 0, "-"}},
                 (4399.0 * 585677 + 1718416414) / 4294967295, 4399},
        PeakCase{"EventsOutOfOrderKeepOnlyTheLast",
                 {{1, 1000, 0, "200/90"}, {1, 500, 0, "200/10"}, {2, 0, 0, "300/20"}}, 0.3, 500}),
    CaseName{});

TEST(ScheduleView, IsASnapshotAfterRendering) {
    tono_ctx* ctx = loaded({{1, 0, 0, "200/50"}, {1, 100, 0, "300/40"}, {1, 5000, 0, "-"}});
    std::vector<int16_t> frames(2 * 200);
    tono_gen(ctx, frames.data(), 200);
    tono_schedule_view* view = tono_view(ctx);
    // The voice sounding now comes first; played ones are gone.
    EXPECT_EQ(shown(view), "1: 100:300.000+0.000/40.0 5000:S0.000+0.000/0.0\n");
    EXPECT_EQ(view->now, 200);
    int32_t at = -1;
    EXPECT_NEAR(tono_view_peak(view, &at), 0.4, 1e-6);
    EXPECT_EQ(at, 200);  // from now on, not from the voice's start
    tono_view_free(view);
    tono_term(ctx);
}

// Viewed in the middle of a slide, the voice sounding now shows where the
// slide stands, and the peak counts from there.
TEST(SchedulePeak, ViewTakenDuringASlide) {
    // Channel 1 fades from 100 % to 0 over 40,000 frames; channel 2 holds
    // 60 %. At frame 20,000 channel 1 is halfway down.
    tono_ctx* ctx = loaded({{1, 0, 0, "200/100"}, {1, 40000, 1, "-"}, {2, 0, 0, "300/60"}});
    std::vector<int32_t> mix(2 * 20000);
    tono_gen32(ctx, mix.data(), 20000);
    tono_schedule_view* view = tono_view(ctx);
    ASSERT_EQ(view->count, 2);
    EXPECT_EQ(view->channels[0].voices[0].time, 0);
    EXPECT_NEAR(view->channels[0].voices[0].amplitude, 0.5, 1e-4);
    int32_t at = -1;
    EXPECT_NEAR(tono_view_peak(view, &at), 1.1, 1e-4);
    EXPECT_EQ(at, 20000);
    tono_view_free(view);
    tono_term(ctx);
}

// The amplitude of every channel at the view's clock, summed in the engine's
// units: what rendering the next frame will play.
int64_t sumNow(tono_ctx* ctx) {
    tono_schedule_view* view = tono_view(ctx);
    int64_t sum = 0;
    for (int32_t c = 0; c < view->count; ++c) sum += std::llround(view->channels[c].voices[0].amplitude * 4294967295.0);
    tono_view_free(view);
    return sum;
}

// Against the brute force: random schedules of fades, slides, jumps and
// silences of every kind of voice on a few channels, viewed at a random moment, then played frame
// by frame while the true sum of the amplitudes is taken at every frame.
TEST(SchedulePeak, IsTheLargestSumOfAnyFrameFromTheViewOn) {
    std::mt19937 random(20261225);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 150; ++round) {
        tono_ctx* ctx = tono_init(44100);
        int32_t last = 0;
        const int events = pick(1, 10);
        for (int e = 0; e < events; ++e) {
            const int32_t time = pick(0, 2000);
            // Silences, tones, noise beds and pulses, each kind sliding.
            const std::string amp = "/" + std::to_string(pick(0, 6000) / 100.0);
            const std::string kinds[] = {"-", std::to_string(pick(100, 400)) + amp, "pink" + amp,
                                         std::to_string(pick(100, 400)) + "@" + std::to_string(pick(1, 20)) + amp};
            const std::string spec = pick(0, 5) == 0 ? kinds[0] : kinds[pick(1, 3) == 1 ? 1 : pick(1, 3)];
            ASSERT_EQ(tono_set(ctx, pick(1, 4), time, pick(0, 1), spec.c_str()), nullptr);
            last = std::max(last, time);
        }
        // Into the schedule by a random number of frames, in random pieces.
        std::vector<int32_t> mix(2 * 2100);
        for (int32_t ahead = pick(0, last + 10); ahead > 0;) {
            const int32_t n = std::min(ahead, pick(1, 700));
            tono_gen32(ctx, mix.data(), n);
            ahead -= n;
        }
        tono_schedule_view* view = tono_view(ctx);
        int32_t at = -1;
        const double peak = tono_view_peak(view, &at);
        // A level the sum may or may not pass, and where it first does.
        const double level = pick(10, 130) / 100.0;
        const int64_t bound = std::llround(level * 4294967295.0);
        int32_t overAt = -1;
        const int over = tono_view_first_over(view, level, &overAt);
        tono_view_free(view);

        int64_t largest = -1;
        int32_t largestAt = 0;
        int32_t firstOver = -1;
        const int32_t until = std::max(tono_now(ctx), last) + 2;
        for (int32_t frame = tono_now(ctx); frame <= until; ++frame) {
            const int64_t sum = sumNow(ctx);
            if (sum > largest) {
                largest = sum;
                largestAt = frame;
            }
            if (sum > bound && firstOver < 0) firstOver = frame;
            tono_gen32(ctx, mix.data(), 1);
        }
        ASSERT_NEAR(peak, static_cast<double>(largest) / 4294967295.0, 1e-9) << "round " << round;
        ASSERT_EQ(at, largestAt) << "round " << round;
        ASSERT_EQ(over, firstOver >= 0 ? 1 : 0) << "round " << round << " level " << level;
        ASSERT_EQ(overAt, firstOver) << "round " << round << " level " << level;
        tono_term(ctx);
    }
}

// Levels that are no ordinary fraction: a NaN is never passed, and an
// infinite level is passed as the largest or smallest one would be.
TEST(ScheduleFirstOver, LevelsBeyondNumbers) {
    struct Case {
        const char* name;
        double level;
        int over;
        int32_t at;  // where it is passed, or the untouched value
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0, -7},
        {"NegativeNaN", -std::numeric_limits<double>::quiet_NaN(), 0, -7},
        {"PlusInfinity", inf, 0, -7},
        {"MinusInfinity", -inf, 1, 0},
        {"Huge", 1e300, 0, -7},
        {"HugeNegative", -1e300, 1, 0},
        {"HalfwayUpTheFadeIn", 0.25, 1, 3001},
    };
    tono_ctx* ctx = tono_init(44100);
    // Silent until 1000, then a fade to 50 % over 4000 frames.
    ASSERT_EQ(tono_set(ctx, 1, 1000, 0, "-"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 5000, 1, "200/50"), nullptr);
    tono_schedule_view* view = tono_view(ctx);
    for (const Case& c : cases) {
        int32_t at = -7;
        EXPECT_EQ(tono_view_first_over(view, c.level, &at), c.over) << c.name;
        EXPECT_EQ(at, c.at) << c.name;
    }
    tono_view_free(view);
    tono_term(ctx);
}

}  // namespace

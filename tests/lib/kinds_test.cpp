// Voices of different kinds on one channel: slides and cuts across kinds,
// and render workers and skipping against the sequential render for
// sessions of every kind, on chosen edge cases and on seeded random sessions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dither.h"
#include "signal_measure.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

constexpr int32_t kSecond = 44100;

// The kinds of a channel's voices in the schedule view, with their slide
// marks: "b~ n" is a sliding binaural voice followed by a steady noise.
std::string kinds_of(tono_ctx* ctx, int32_t channel) {
    tono_schedule_view* view = tono_view(ctx);
    std::string out;
    for (int32_t c = 0; c < view->count; ++c) {
        if (view->channels[c].num != channel) continue;
        for (int32_t i = 0; i < view->channels[c].count; ++i) {
            const tono_voice_view& v = view->channels[c].voices[i];
            if (!out.empty()) out += ' ';
            out += v.silent ? "-" : v.kind == TONO_KIND_NOISE ? "n" : v.kind == TONO_KIND_PULSE ? "p" : "b";
            if (v.slides) out += '~';
        }
    }
    tono_view_free(view);
    return out;
}

TEST(Kinds, SlideAcrossKindsTakesOverWithoutASlide) {
    struct slide_case {
        const char* from;
        const char* to;
        const char* kinds;
    };
    for (const slide_case& c : std::vector<slide_case>{
             {"200+10/30", "pink/30", "b n"},
             {"pink/30", "200@4/30", "n p"},
             {"200@4/30", "200+4/30", "p b"},
             {"white/30", "brown/30", "n~ n"},
             {"200@4/30", "300@8/30", "p~ p"},
         }) {
        tono_ctx* ctx = tono_init(44100);
        ASSERT_EQ(tono_set(ctx, 1, 0, 0, c.from), nullptr);
        ASSERT_EQ(tono_set(ctx, 1, kSecond, 1, c.to), nullptr);
        EXPECT_EQ(kinds_of(ctx, 1), c.kinds) << c.from << " ~" << c.to;
        tono_term(ctx);
    }
}

TEST(Kinds, ToneHoldsSteadyUntilANoiseTakesOver) {
    const rendered_ears slide = render_session({{1, 0, 0, "200+10/30"}, {1, kSecond, 1, "pink/30"}}, 2 * kSecond);
    const rendered_ears tone = render_session({{1, 0, 0, "200+10/30"}}, kSecond);
    const rendered_ears noise = render_session({{1, kSecond, 0, "pink/30"}}, 2 * kSecond);
    EXPECT_TRUE(std::equal(tone.left.begin(), tone.left.end(), slide.left.begin()));
    // The noise is a new voice: it draws from the frame at which it begins,
    // as it would after a silence.
    EXPECT_TRUE(std::equal(noise.left.begin() + kSecond, noise.left.end(), slide.left.begin() + kSecond));
}

TEST(Kinds, FadeOutAndCutOfEachKind) {
    for (const char* spec : {"pink/40", "300@5/40", "300+5/40"}) {
        const rendered_ears ears =
            render_session({{1, 0, 0, spec}, {1, kSecond, 1, "-"}, {1, kSecond + 100, 0, spec}, {1, 2 * kSecond, 0, "-"}},
                           2 * kSecond + 1000);
        // The last tenth of the fade is far quieter than the first.
        EXPECT_LT(rms(ears.left, kSecond - kSecond / 10, kSecond / 10), rms(ears.left, 0, kSecond / 10) * 0.2) << spec;
        for (std::size_t i = kSecond; i < kSecond + 100; ++i) EXPECT_EQ(ears.left[i], 0) << spec << " " << i;
        for (std::size_t i = 2 * kSecond; i < ears.left.size(); ++i) EXPECT_EQ(ears.left[i], 0) << spec << " " << i;
    }
}

// What tono_gen renders of a session from frame 0, and what workers render
// of the same frames from seeks to chosen starts.
std::vector<int16_t> sequential(const std::vector<timed_spec>& session, int32_t frames) {
    tono_ctx* ctx = tono_init(44100);
    for (const timed_spec& e : session) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    const uint16_t dither = dither_state();
    std::vector<int16_t> out(2 * static_cast<std::size_t>(frames));
    tono_gen(ctx, out.data(), frames);
    tono_term(ctx);
    set_dither_state(dither);
    return out;
}

void expect_workers_match(const std::vector<timed_spec>& session, int32_t frames, const std::vector<int32_t>& starts) {
    const std::vector<int16_t> reference = sequential(session, frames);
    tono_ctx* ctx = tono_init(44100);
    for (const timed_spec& e : session) ASSERT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    tono_worker* w = tono_worker_new(ctx);
    for (int32_t start : starts) {
        const int32_t count = std::min(frames - start, 5000);
        ASSERT_EQ(tono_worker_seek(w, start), 0);
        std::vector<int16_t> out(2 * static_cast<std::size_t>(count));
        tono_worker_gen(w, out.data(), count);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), reference.begin() + 2 * start)) << "from frame " << start;
    }
    tono_worker_free(w);
    // Skipping to the end and rendering on leaves the context where the
    // sequential render would be: the frames after it agree too.
    const uint16_t dither = dither_state();
    tono_skip(ctx, frames - 1000);
    std::vector<int16_t> tail(2000);
    tono_gen(ctx, tail.data(), 1000);
    tono_term(ctx);
    set_dither_state(dither);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), reference.end() - 2000)) << "after skipping";
}

// Noise and pulses sliding, cut and crossing kinds on the mix buffer's
// boundaries; a noise whose frame count passes the rows' change points.
TEST(KindsSeek, WorkersMatchTheSequentialRenderAtEdges) {
    const std::vector<timed_spec> session = {
        {1, 0, 1, "pink/20"},      {1, 4095, 1, "brown/20"},  {1, 4096, 0, "white/10"},
        {1, 8191, 1, "-"},         {1, 8192, 1, "pink/10"},   {1, 12000, 1, "200+4/10"},
        {1, 16384, 1, "brown/10"}, {2, 100, 0, "200@10/20"},  {2, 4097, 1, "A3@6/10"},
        {2, 9000, 1, "pink/5"},    {2, 16000, 1, "300@4/10"}, {2, 20480, 1, "-"},
        {3, 0, 0, "250+7/10"},     {3, 6000, 1, "250@7/10"},
    };
    expect_workers_match(session, 30000,
                         {0, 1, 2047, 2048, 2049, 4095, 4096, 4097, 8191, 8192, 8193, 12000, 16383, 16384, 20000,
                          24000, 3, 29000, 1});
}

TEST(KindsSeek, RandomSessionsMatchTheSequentialRender) {
    std::mt19937 rng(18);
    std::uniform_int_distribution<int> kind(0, 6), percent(0, 25), hz(50, 900), rate(1, 40), channel(1, 3), coin(0, 1);
    std::uniform_int_distribution<int32_t> time(0, 60000), start(0, 59000);
    const auto any_spec = [&]() -> std::string {
        const std::string amp = "/" + std::to_string(percent(rng));
        switch (kind(rng)) {
            case 0: return "white" + amp;
            case 1: return "pink" + amp;
            case 2: return "brown" + amp;
            case 3: return std::to_string(hz(rng)) + "@" + std::to_string(rate(rng)) + amp;
            case 4: return "m60@2.5" + amp;
            case 5: return std::to_string(hz(rng)) + "+3" + amp;
            default: return "-";
        }
    };
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> specs;
        for (int i = 0; i < 14; ++i) specs.push_back(any_spec());
        std::vector<timed_spec> session;
        for (const std::string& spec : specs) session.push_back({channel(rng), time(rng), coin(rng), spec.c_str()});
        std::vector<int32_t> starts;
        for (int i = 0; i < 8; ++i) starts.push_back(start(rng));
        expect_workers_match(session, 60000, starts);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zoverar::testing

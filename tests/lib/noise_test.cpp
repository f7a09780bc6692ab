// The noise voice through the library: the spectrum of each colour, how its
// samples move, its peak, the independence of ears and channels, fresh noise
// when a bed starts again, exact reproducibility, spec texts, fades and
// crossfades between colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "dither.h"
#include "noise.h"
#include "render_away.h"
#include "signal_measure.h"
#include "spec_message.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

constexpr int32_t kSecond = 44100;

// The colour of a noise's spec text: what stands before its "/".
std::string colour_of(const std::string& spec) { return spec.substr(0, spec.find('/')); }

struct ColourCase {
    const char* spec;
    double slope;  // dB per octave
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.spec; }
};

class NoiseColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(NoiseColour, SpectrumFallsAtItsSlopeOverTheAudibleBand) {
    const rendered_ears ears = render_session({{1, 0, 0, GetParam().spec}}, 24 * 4096);
    EXPECT_NEAR(octave_slope(ears.left), GetParam().slope, 0.5);
    EXPECT_NEAR(octave_slope(ears.right), GetParam().slope, 0.5);
}

TEST_P(NoiseColour, NeverExceedsItsAmplitude) {
    for (const char* percent : {"100", "37"}) {
        const std::string spec = colour_of(GetParam().spec) + "/" + percent;
        const rendered_ears ears = render_session({{1, 0, 0, spec.c_str()}}, 1 << 20);
        const double bound = peak_for_percent(std::atof(percent));
        EXPECT_LE(peak_of(ears.left), bound) << spec;
        EXPECT_LE(peak_of(ears.right), bound) << spec;
        // Not a silence, and not far below the bound either.
        EXPECT_GT(peak_of(ears.left), bound / 3) << spec;
    }
}

TEST_P(NoiseColour, EarsAndChannelsAreIndependent) {
    const std::string spec = GetParam().spec;
    const rendered_ears one = render_session({{1, 0, 0, spec.c_str()}}, 1 << 21);
    const rendered_ears other = render_session({{2, 0, 0, spec.c_str()}}, 1 << 21);
    EXPECT_LT(std::abs(correlation(one.left, one.right)), 0.05);
    EXPECT_LT(std::abs(correlation(one.left, other.left)), 0.05);
    EXPECT_LT(std::abs(correlation(one.right, other.right)), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Colours, NoiseColour,
                         ::testing::Values(ColourCase{"white/50", 0}, ColourCase{"pink/50", -3},
                                           ColourCase{"brown/50", -6}),
                         [](const ::testing::TestParamInfo<ColourCase>& p) {
                             return colour_of(p.param.spec);
                         });

// How each colour sounds, and crossfades between colours: the steps from
// frame to frame are close to Gaussian, as noise's are (a noise that holds
// values and jumps now and then has a very large kurtosis, and crackles),
// and the spectrum has no notch below the line it falls along (rows that
// hold their values put one at every multiple of rate / 2^r).
struct SoundCase {
    const char* name;
    std::vector<timed_spec> events;
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

class NoiseSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(NoiseSound, StepsBetweenFramesAreCloseToGaussian) {
    const rendered_ears ears = render_session(GetParam().events, 1 << 20);
    EXPECT_LE(step_kurtosis(ears.left), 6);
    EXPECT_LE(step_kurtosis(ears.right), 6);
}

TEST_P(NoiseSound, SpectrumHasNoDipBelowItsSlope) {
    const rendered_ears ears = render_session(GetParam().events, 1 << 21);
    for (const std::vector<double>* ear : {&ears.left, &ears.right}) {
        const auto [dip, at] = deepest_dip(*ear);
        EXPECT_GE(dip, -3) << "at " << at << " Hz";
    }
}

constexpr int32_t kWhole = 1 << 21;

INSTANTIATE_TEST_SUITE_P(
    Colours, NoiseSound,
    ::testing::Values(SoundCase{"white", {{1, 0, 0, "white/50"}}}, SoundCase{"pink", {{1, 0, 0, "pink/50"}}},
                      SoundCase{"brown", {{1, 0, 0, "brown/50"}}},
                      SoundCase{"pink_into_brown", {{1, 0, 0, "pink/50"}, {1, kWhole, 1, "brown/50"}}},
                      SoundCase{"brown_into_white", {{2, 0, 0, "brown/50"}, {2, kWhole, 1, "white/20"}}}),
    [](const ::testing::TestParamInfo<SoundCase>& p) { return std::string(p.param.name); });

// A bed that starts again later in a session, after a silence, a fade to
// silence, a tone or a pulse, is fresh noise: the session's clock keys it,
// not the time since the bed began. (Brown moves slowly: two stretches of
// it, independent as they are, correlate by up to some tenths; a repeat by
// 1.)
TEST(Noise, BedStartedAgainIsFreshNoise) {
    constexpr int32_t length = 1 << 18;
    struct between_case {
        const char* what;
        int slide;
        const char* spec;
    };
    for (const between_case& between : {between_case{"a silence", 0, "-"}, between_case{"a fade to silence", 1, "-"},
                                        between_case{"a tone", 0, "200+10/30"}, between_case{"a pulse", 0, "200@4/30"}})
        for (const std::string colour : {"white", "pink", "brown"}) {
            const std::string bed = colour + "/30";
            const rendered_ears ears = render_session(
                {{1, 0, 0, bed.c_str()}, {1, length, between.slide, between.spec}, {1, 2 * length, 0, bed.c_str()}},
                3 * length);
            for (const std::vector<double>* ear : {&ears.left, &ears.right}) {
                const std::vector<double> first(ear->begin(), ear->begin() + length);
                const std::vector<double> again(ear->begin() + 2 * length, ear->end());
                EXPECT_LT(std::abs(correlation(first, again)), 0.25) << colour << " after " << between.what;
            }
        }
}

// Rendering straight through, skipping ahead and a render worker seeking
// all find the same noise where a bed starts again.
TEST(Noise, BedStartedAgainIsTheSameByEveryPath) {
    constexpr int32_t length = 10000, from = 2 * length + 77, rest = length - 77;
    const std::vector<timed_spec> session = {
        {1, 0, 0, "pink/30"},  {1, length, 0, "-"},         {1, 2 * length, 0, "pink/30"},
        {2, 0, 0, "brown/20"}, {2, length, 0, "300+4/20"}, {2, 2 * length, 1, "brown/20"},
        {3, 0, 0, "white/10"}, {3, length, 1, "-"},         {3, 2 * length, 1, "white/10"},
    };
    const auto scheduled = [&session] {
        tono_ctx* ctx = tono_init(44100);
        for (const timed_spec& e : session) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
        return ctx;
    };
    const uint16_t dither = dither_state();
    std::vector<int16_t> straight(2 * static_cast<std::size_t>(from + rest));
    tono_ctx* ctx = scheduled();
    tono_gen(ctx, straight.data(), from + rest);
    tono_term(ctx);
    const std::vector<int16_t> want(straight.begin() + 2 * from, straight.end());

    set_dither_state(dither);
    ctx = scheduled();
    tono_skip(ctx, from);
    std::vector<int16_t> skipped(2 * static_cast<std::size_t>(rest));
    tono_gen(ctx, skipped.data(), rest);
    EXPECT_EQ(skipped, want) << "skipped";
    tono_term(ctx);

    set_dither_state(dither);
    ctx = scheduled();
    tono_worker* worker = tono_worker_new(ctx);
    ASSERT_EQ(tono_worker_seek(worker, from), 0);
    std::vector<int16_t> sought(2 * static_cast<std::size_t>(rest));
    tono_worker_gen(worker, sought.data(), rest);
    EXPECT_EQ(sought, want) << "a worker";
    tono_worker_free(worker);
    tono_term(ctx);
}

// The first frames of each colour on channel 7, as every machine renders
// them: the hash and the weights are part of what a session sounds like.
TEST(Noise, FirstFramesAreTheSameOnEveryMachine) {
    struct pinned {
        const char* spec;
        std::vector<double> left, right;
    };
    for (const pinned& p : std::vector<pinned>{
             {"white/50", {-770415061, -453412547, -234076497, 394753715}, {132512545, -824715830, 528445332, -252483121}},
             {"pink/50", {-61358825, -16275697, 20672653, 99764639}, {196526329, 108317005, 212630078, 140821318}},
             {"brown/50", {377442236, 381808487, 385534027, 392888898}, {165598206, 155858580, 161260613, 152880195}},
         }) {
        const rendered_ears ears = render_session({{7, 0, 0, p.spec}}, 4);
        EXPECT_EQ(ears.left, p.left) << p.spec;
        EXPECT_EQ(ears.right, p.right) << p.spec;
    }
}

TEST(Noise, RendersTheSameInPiecesAsInOneGo) {
    const std::vector<timed_spec> session = {{3, 0, 1, "pink/40"}, {3, 30000, 1, "brown/20"}};
    const rendered_ears whole = render_session(session, 50000);
    tono_ctx* ctx = tono_init(44100);
    for (const timed_spec& e : session) ASSERT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    std::vector<double> left;
    std::vector<int32_t> mix;
    for (int32_t piece : {1, 2047, 2048, 1, 4096, 9999, 31808}) {
        mix.assign(2 * static_cast<std::size_t>(piece), 0);
        tono_gen32(ctx, mix.data(), piece);
        for (int32_t i = 0; i < piece; ++i) left.push_back(mix[2 * static_cast<std::size_t>(i)]);
    }
    tono_term(ctx);
    EXPECT_EQ(left, whole.left);
}

// Seeking a noise voice k frames against rendering them: the frame count,
// the amplitude and the crossfade land where rendering leaves them, and the
// frames after agree, wrap-arounds included.
TEST(NoiseSeek, LandsWhereRenderingDoes) {
    struct seek_case {
        const char* name;
        uint32_t position, amp;
        int32_t amp_inc;
        int32_t colour, blend_colour;
        uint32_t blend;
        int32_t blend_inc;
        uint32_t frames;
    };
    std::vector<seek_case> cases = {
        {"no frames", 5, 6, 7, noise_pink, noise_pink, 0, 0, 0},
        {"steady pink", 0, 0x40000000u, 0, noise_pink, noise_pink, 0, 0, 44100},
        {"frame count wraps past 2^32", 0xFFFFF000u, 0x40000000u, 0, noise_brown, noise_brown, 0, 0, 10000},
        {"fading and crossfading", 123, 0, 24347, noise_white, noise_brown, 0, 97391, 44099},
        {"amplitude wraps", 0, 0xFFFFFF00u, 2147483647, noise_pink, noise_pink, 0, 0, 9},
        {"beyond a mix buffer", 77, 0x7FFFFFFFu, -1000, noise_brown, noise_pink, 0x10000000u, 300, 3000000},
    };
    std::mt19937 rng(1818);
    std::uniform_int_distribution<uint32_t> any;
    std::uniform_int_distribution<int32_t> colour(0, 2), length(1, 20000);
    for (int i = 0; i < 300; ++i)
        cases.push_back({"random", any(rng), any(rng), static_cast<int32_t>(any(rng)), colour(rng), colour(rng),
                         any(rng), static_cast<int32_t>(any(rng)), static_cast<uint32_t>(length(rng))});
    for (const seek_case& c : cases) {
        noise_voice start{};
        start.channel = 9;
        start.position = c.position;
        start.started = 1;
        start.amp = c.amp;
        start.amp_inc = c.amp_inc;
        start.colour = c.colour;
        start.blend_colour = c.blend_colour;
        start.blend = c.blend;
        start.blend_inc = c.blend_inc;
        noise_voice rendered = start, sought = start;
        render_away(&rendered, c.frames, noise_gen);
        noise_seek(&sought, c.frames);
        EXPECT_EQ(std::tuple(sought.position, sought.amp, sought.blend),
                  std::tuple(rendered.position, rendered.amp, rendered.blend))
            << c.name;
        std::vector<int32_t> after_render(2 * 300), after_seek(2 * 300);
        noise_gen(&rendered, 300, after_render.data());
        noise_gen(&sought, 300, after_seek.data());
        EXPECT_EQ(after_seek, after_render) << c.name;
    }
}

// The correlation of each ear's steps from sample to sample with the same
// ear's steps `lag` frames later, over `frames` frames from frame count 0,
// the steady voice rendered in pieces. The steps leave out the slow rows,
// whose few values over the frames would scatter the correlation widely, and
// keep the fast ones, where a repeat of the noise shows.
std::array<double, 2> lagged_correlation(int32_t colour, int32_t channel, uint32_t lag, int32_t frames) {
    constexpr int32_t piece = 1 << 16;
    auto voice_at = [&](uint32_t position) {
        noise_voice v{};
        v.channel = channel;
        v.position = position;
        v.started = 1;
        v.amp = 0x7FFFFFFFu;
        v.colour = v.blend_colour = colour;
        return v;
    };
    noise_voice now = voice_at(0), later = voice_at(lag);
    std::vector<int32_t> a(2 * piece), b(2 * piece);
    std::array<double, 2> ab{}, aa{}, bb{}, sa{}, sb{};
    std::array<double, 4> last{};  // each ear's last sample, now and later
    for (int32_t done = 0; done < frames; done += piece) {
        std::fill(a.begin(), a.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        noise_gen(&now, piece, a.data());
        noise_gen(&later, piece, b.data());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const double x = a[i] - last[i % 2], y = b[i] - last[2 + i % 2];
            last[i % 2] = a[i];
            last[2 + i % 2] = b[i];
            ab[i % 2] += x * y;
            aa[i % 2] += x * x;
            bb[i % 2] += y * y;
            sa[i % 2] += x;
            sb[i % 2] += y;
        }
    }
    std::array<double, 2> r{};
    for (std::size_t ear = 0; ear < 2; ++ear) {
        const double n = frames;
        const double cov = ab[ear] / n - sa[ear] / n * sb[ear] / n;
        r[ear] = cov / std::sqrt((aa[ear] / n - sa[ear] * sa[ear] / n / n) * (bb[ear] / n - sb[ear] * sb[ear] / n / n));
    }
    return r;
}

// A noise never comes back: 384 and 480 times 65535 frames on (9.5 and 11.9
// minutes), where a draw of a counter through one mix of its bits once
// repeated part of itself (r of -0.02 to -0.03 in every colour), each ear of
// each colour is as unrelated to what it played before as noise can show
// (over four million frames, |r| stays below 5 standard deviations).
TEST(Noise, NeverRecursAtLagsOf65535Frames) {
    constexpr int32_t frames = 1 << 22;
    const double bound = 5 / std::sqrt(static_cast<double>(frames));
    for (const int32_t colour : {noise_white, noise_pink, noise_brown})
        for (const uint32_t times : {384u, 480u}) {
            const std::array<double, 2> r = lagged_correlation(colour, 1, times * 65535u, frames);
            EXPECT_LT(std::abs(r[0]), bound) << "colour " << colour << ", lag " << times << " x 65535, left";
            EXPECT_LT(std::abs(r[1]), bound) << "colour " << colour << ", lag " << times << " x 65535, right";
        }
}

struct TextCase {
    const char* spec;
    const char* message;  // null when accepted
};

TEST(Noise, SpecTexts) {
    const char* bad = "Bad noise spec, expecting /<amp> at end";
    const char* none = "Spec does not match any known voice type";
    for (const TextCase& c : std::vector<TextCase>{
             {"white/30", nullptr},
             {"pink/0", nullptr},
             {" brown / 12.5", nullptr},
             {"pink/150", nullptr},
             {"pink", bad},
             {"pink/", bad},
             {"pink 30", bad},
             {"pink/30 ", bad},
             {"pink+3/30", bad},
             {"pinkish/30", none},
             {"Pink/30", none},
             {"grey/30", none},
         })
        EXPECT_EQ(spec_message(c.spec), c.message != nullptr ? c.message : "") << "'" << c.spec << "'";
}

// The loudness of successive tenths of a second.
std::vector<double> loudness_by_tenths(const std::vector<double>& x) {
    std::vector<double> out;
    for (std::size_t from = 0; from + kSecond / 10 <= x.size(); from += kSecond / 10)
        out.push_back(rms(x, from, kSecond / 10));
    return out;
}

TEST(Noise, FadesInOutOfSilenceAndOutIntoIt) {
    // In over the first second, steady for one, out over the third.
    const rendered_ears ears =
        render_session({{1, kSecond, 1, "pink/60"}, {1, 2 * kSecond, 0, "pink/60"}, {1, 3 * kSecond, 1, "-"}},
                       4 * kSecond);
    // Both ears, two independent noises, so that the loudness of a tenth
    // wavers less.
    const std::vector<double> left = loudness_by_tenths(ears.left), right = loudness_by_tenths(ears.right);
    std::vector<double> tenths;
    for (std::size_t i = 0; i < left.size(); ++i) tenths.push_back(std::sqrt((left[i] * left[i] + right[i] * right[i]) / 2));
    double steady = 0;
    for (int i = 10; i < 20; ++i) steady += tenths[i] / 10;
    // A noise's loudness over a tenth of a second wavers by some per cent,
    // so the fades are checked at their start, middle and end.
    for (int start : {0, 20}) {
        const bool in = start == 0;
        EXPECT_LT(tenths[start + (in ? 0 : 9)], steady * 0.15) << (in ? "in" : "out");
        EXPECT_GT(tenths[start + 5], steady * 0.35) << (in ? "in" : "out");
        EXPECT_LT(tenths[start + 5], steady * 0.7) << (in ? "in" : "out");
        EXPECT_GT(tenths[start + (in ? 9 : 0)], steady * 0.8) << (in ? "in" : "out");
    }
    EXPECT_EQ(tenths[35], 0);
}

TEST(Noise, SlideFromNoAmplitudeFadesIn) {
    const rendered_ears ears = render_session({{1, 0, 0, "white/0"}, {1, kSecond, 1, "white/60"}}, kSecond);
    const std::vector<double> tenths = loudness_by_tenths(ears.left);
    for (int i = 1; i < 10; ++i) EXPECT_GT(tenths[i], tenths[i - 1]) << "tenth " << i;
}

// A slide from one colour to another crossfades the two: near its start the
// noise is the first colour's, near its end the second's, with the same
// rows drawn, and its peak stays within the amplitude throughout. Each
// correlation is the mean of the two ears', two independent noises, so that
// it wavers less.
TEST(Noise, SlideBetweenColoursCrossfadesThem) {
    const int32_t length = 4 * kSecond;
    const rendered_ears slide = render_session({{5, 0, 0, "white/50"}, {5, length, 1, "brown/50"}}, length);
    const rendered_ears white = render_session({{5, 0, 0, "white/50"}}, length);
    const rendered_ears brown = render_session({{5, 0, 0, "brown/50"}}, length);
    const std::size_t tenth = static_cast<std::size_t>(length) / 10;
    const auto ears_correlation = [&](const rendered_ears& other, std::size_t from) {
        return (correlation(slide.left, other.left, from, tenth) + correlation(slide.right, other.right, from, tenth)) / 2;
    };
    EXPECT_GT(ears_correlation(white, 0), 0.98);
    EXPECT_GT(ears_correlation(brown, 9 * tenth), 0.98);
    EXPECT_LT(ears_correlation(white, 9 * tenth), 0.5);
    // Half-way it is both (white, the louder of the two, dominates).
    const double white_middle = ears_correlation(white, 5 * tenth - tenth / 2);
    EXPECT_LT(white_middle, 0.97);
    EXPECT_GT(white_middle, 0.5);
    EXPECT_GT(ears_correlation(brown, 5 * tenth - tenth / 2), 0.25);
    EXPECT_LE(peak_of(slide.left), peak_for_percent(50));
}

TEST(Noise, ViewShowsColourAndAmplitude) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "brown/25"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 1000, 1, "pink/25"), nullptr);
    tono_schedule_view* view = tono_view(ctx);
    ASSERT_EQ(view->count, 1);
    ASSERT_EQ(view->channels[0].count, 2);
    const tono_voice_view& v = view->channels[0].voices[0];
    EXPECT_EQ(v.kind, TONO_KIND_NOISE);
    EXPECT_EQ(v.colour, TONO_NOISE_BROWN);
    EXPECT_NEAR(v.amplitude, 0.25, 1e-9);
    EXPECT_EQ(v.slides, 1) << "a change of colour is a slide";
    EXPECT_EQ(v.carrier, 0);
    EXPECT_EQ(view->channels[0].voices[1].colour, TONO_NOISE_PINK);
    EXPECT_NEAR(tono_view_peak(view, nullptr), 0.25, 1e-6);
    tono_view_free(view);
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing

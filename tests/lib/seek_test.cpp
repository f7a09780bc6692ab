// Seeking in closed form against frame-by-frame stepping: a voice of each
// two-tone kind, binaural and pulse, moved on by any number of frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "binaural.h"
#include "pulse.h"
#include "render_away.h"
#include "zoverar.h"

namespace zoverar {

// Readable failures: the running state field by field.
std::ostream& operator<<(std::ostream& os, const two_tone& t) {
    return os << std::hex << "phases " << t.phase_l << "/" << t.phase_r << ", carrier " << t.carrier << "."
              << t.carrier_frac << " inc " << t.carrier_inc << ", beat " << t.beat << "."
              << t.beat_frac << " inc " << t.beat_inc << ", amp " << t.amp << " inc " << t.amp_inc
              << std::dec;
}

namespace {

// A two-tone kind as the tests drive it: its voice, its loop through the
// type's `gen` and its `seek`.
struct kind {
    const char* name;
    two_tone (*stepped)(const two_tone& start, uint32_t frames);
    two_tone (*sought)(const two_tone& start, uint32_t frames);
};

using gen_fn = void (*)(voice*, int32_t, int32_t*);
using seek_fn = void (*)(voice*, uint32_t);

template <class Voice>
Voice voice_in(const two_tone& t) {
    Voice v{};
    static_cast<two_tone&>(v) = t;
    return v;
}

// The reference: the voice rendered frame by frame, in pieces, by the
// renderer's own loop; the sound is thrown away.
template <class Voice, gen_fn Gen>
two_tone stepped(const two_tone& start, uint32_t frames) {
    Voice v = voice_in<Voice>(start);
    testing::render_away(&v, frames, Gen);
    return v;
}

template <class Voice, seek_fn Seek>
two_tone sought(const two_tone& start, uint32_t frames) {
    Voice v = voice_in<Voice>(start);
    Seek(&v, frames);
    return v;
}

const kind kinds[] = {
    {"Binaural", stepped<bin_voice, bin_gen>, sought<bin_voice, bin_seek>},
    {"Pulse", stepped<pulse_voice, pulse_gen>, sought<pulse_voice, pulse_seek>},
};

constexpr int32_t kMaxStep = 0x7FFF0000;
constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kMax = 2147483647;

// States as {phase_l, phase_r, carrier, beat, carrier_frac,
// beat_frac, amp, carrier_inc, beat_inc, amp_inc}.
struct SeekCase {
    const char* name;
    two_tone start;
    uint32_t frames;
};

const SeekCase seek_cases[] = {
    {"NoFrames", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
    {"SteadyVoice", {0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0}, 44100},
    {"PhasesWrap", {0xFFFFFFF0u, 0x00000005u, kMax, kMax, 0, 0, 0, 0, 0, 0}, 1001},
    {"FractionsAtTopCarryAtOnce", {0, 0, 100, -100, 0xFFFF, 0xFFFF, 0, 1, 1, 0}, 3},
    {"FractionsAtZeroBorrowAtOnce", {0, 0, 100, -100, 0, 0, 0, -1, -1, 0}, 3},
    {"LargestStepUp", {7, 9, 0, 0, 0xFFFF, 0xFFFF, 0, kMaxStep, kMaxStep, 0}, 70000},
    {"LargestStepDown", {7, 9, 0, 0, 0, 0xFFFF, 0, -kMax, -kMax, 0}, 70000},
    {"LargestStepsApart", {7, 9, 0, 0, 0xFFFF, 0, 0, kMaxStep, -kMax, 0}, 70000},
    {"CarrierWrapsThroughTheTop", {0, 0, kMax - 5, 0, 0x8000, 0, 0, 0x18000, 0, 0}, 5000},
    {"ModulationWrapsThroughTheBottom", {0, 0, 0, kMin + 3, 0, 0x1234, 0, 0, -0x20001, 0}, 5000},
    {"StepOfOneBelowAFrameCarriesOnceIn65536", {0, 0, 5, 5, 0, 0, 0, 1, 1, 0}, 200000},
    {"AmplitudeRisesToFullScale", {0, 0, 1000, 0, 0, 0, 0, 0, 0, 48806}, 44000},
    {"AmplitudeFallsToZero", {0, 0, 1000, 0, 0, 0, 0x7FFFFFFF, 0, 0, -48806}, 44000},
    {"AmplitudeWraps", {0, 0, 0, 0, 0, 0, 0xFFFFFF00u, 0, 0, kMax}, 9},
    // States no slide sets up are stepped until the closed form holds.
    {"FractionOutOfRange", {0, 0, 10, 10, 0x12345, -7, 0, 3, -3, 0}, 1000},
    {"StepAboveTheCapOverflowsTheFraction", {0, 0, 10, 10, 0xFFFF, 0, 0, kMax, kMin, 0}, 1000},
    {"MoreThanAMixBuffer",
     {0x12345678, 0x9ABCDEF0u, -19478310, 486958, 0x1111, 0xEEEE, 0x40000000, -3210987, 4321, -1234},
     3000000},
};

using SeekParam = std::tuple<kind, SeekCase>;

class VoiceSeek : public ::testing::TestWithParam<SeekParam> {};

TEST_P(VoiceSeek, MatchesFrameByFrameStepping) {
    const auto& [k, c] = GetParam();
    EXPECT_EQ(k.sought(c.start, c.frames), k.stepped(c.start, c.frames));
}

INSTANTIATE_TEST_SUITE_P(EdgeStates, VoiceSeek,
                         ::testing::Combine(::testing::ValuesIn(kinds), ::testing::ValuesIn(seek_cases)),
                         [](const ::testing::TestParamInfo<SeekParam>& param) {
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

class VoiceSeekSweep : public ::testing::TestWithParam<kind> {};

// Every field over its whole range (the fractions as a slide leaves them),
// lengths from one frame to beyond a mix buffer.
TEST_P(VoiceSeekSweep, RandomStatesMatchStepping) {
    const kind& k = GetParam();
    std::mt19937 rng(20111);
    std::uniform_int_distribution<uint32_t> any;
    std::uniform_int_distribution<int32_t> frac(0, 0xFFFF), step(-kMax, kMaxStep), length(1, 10000);
    for (int i = 0; i < 3000; ++i) {
        const two_tone s{any(rng),
                         any(rng),
                         static_cast<int32_t>(any(rng)),
                         static_cast<int32_t>(any(rng)),
                         frac(rng),
                         frac(rng),
                         any(rng),
                         // Small steps as well as large ones: slides of
                         // minutes have steps of a few units.
                         i % 3 == 0 ? step(rng) >> (any(rng) % 31) : step(rng),
                         i % 3 == 1 ? step(rng) >> (any(rng) % 31) : step(rng),
                         static_cast<int32_t>(any(rng))};
        const auto frames = static_cast<uint32_t>(length(rng));
        ASSERT_EQ(k.sought(s, frames), k.stepped(s, frames)) << "case " << i << ", " << frames << " frames";
    }
}

// Lengths too long to step: a seek in two parts must land where one does.
TEST_P(VoiceSeekSweep, LongSeeksComposeExactly) {
    const kind& k = GetParam();
    const two_tone s{0xDEADBEEFu, 0x01234567u, 19478310, -486958, 0x8001, 0x7FFF, 0x80000000u, -3, 77777, -2};
    for (uint32_t total : {2147483647u, 4294967295u, 123456789u}) {
        const uint32_t first = total / 3 + 12345;
        EXPECT_EQ(k.sought(k.sought(s, first), total - first), k.sought(s, total)) << total;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoiceSeekSweep, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<kind>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zoverar

// Seeking in closed form against frame-by-frame stepping: a binaural voice
// moved on by any number of frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "binaural.h"
#include "render_away.h"
#include "zoverar.h"

namespace zoverar {
namespace {

// The running state of a voice, field by field, for comparison and
// readable failures.
struct voice_state {
    uint32_t phase_l, phase_r;
    int32_t carrier, beat, carrier_frac, beat_frac;
    uint32_t amp;
    int32_t carrier_inc, beat_inc, amp_inc;
    bool operator==(const voice_state&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const voice_state& s) {
        return os << std::hex << "phases " << s.phase_l << "/" << s.phase_r << ", carrier " << s.carrier << "."
                  << s.carrier_frac << " inc " << s.carrier_inc << ", beat " << s.beat << "." << s.beat_frac
                  << " inc " << s.beat_inc << ", amp " << s.amp << " inc " << s.amp_inc << std::dec;
    }
};

bin_voice make_voice(const voice_state& s) {
    bin_voice v{};
    v.type = &voice_types[0];
    v.phase_l = s.phase_l;
    v.phase_r = s.phase_r;
    v.carrier = s.carrier;
    v.beat = s.beat;
    v.carrier_frac = s.carrier_frac;
    v.beat_frac = s.beat_frac;
    v.amp = s.amp;
    v.carrier_inc = s.carrier_inc;
    v.beat_inc = s.beat_inc;
    v.amp_inc = s.amp_inc;
    return v;
}

voice_state state_of(const bin_voice& v) {
    return {v.phase_l,      v.phase_r, v.carrier,     v.beat,     v.carrier_frac,
            v.beat_frac,    v.amp,     v.carrier_inc, v.beat_inc, v.amp_inc};
}

// The reference: the voice rendered frame by frame, in pieces, by the
// renderer's own loop; the sound is thrown away.
voice_state stepped(const voice_state& s, uint32_t frames) {
    bin_voice v = make_voice(s);
    testing::render_away(&v, frames, bin_gen);
    return state_of(v);
}

voice_state seeked(const voice_state& s, uint32_t frames) {
    bin_voice v = make_voice(s);
    bin_seek(&v, frames);
    return state_of(v);
}

constexpr int32_t kMaxStep = 0x7FFF0000;
constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kMax = 2147483647;

struct SeekCase {
    const char* name;
    voice_state start;
    uint32_t frames;
    friend void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(VoiceSeek, MatchesFrameByFrameStepping) {
    const SeekCase& c = GetParam();
    EXPECT_EQ(seeked(c.start, c.frames), stepped(c.start, c.frames));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeStates, VoiceSeek,
    ::testing::Values(
        SeekCase{"NoFrames", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        SeekCase{"SteadyVoice", {0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0}, 44100},
        SeekCase{"PhasesWrap", {0xFFFFFFF0u, 0x00000005u, kMax, kMax, 0, 0, 0, 0, 0, 0}, 1001},
        SeekCase{"FractionsAtTopCarryAtOnce", {0, 0, 100, -100, 0xFFFF, 0xFFFF, 0, 1, 1, 0}, 3},
        SeekCase{"FractionsAtZeroBorrowAtOnce", {0, 0, 100, -100, 0, 0, 0, -1, -1, 0}, 3},
        SeekCase{"LargestStepUp", {7, 9, 0, 0, 0xFFFF, 0xFFFF, 0, kMaxStep, kMaxStep, 0}, 70000},
        SeekCase{"LargestStepDown", {7, 9, 0, 0, 0, 0xFFFF, 0, -kMax, -kMax, 0}, 70000},
        SeekCase{"CarrierWrapsThroughTheTop", {0, 0, kMax - 5, 0, 0x8000, 0, 0, 0x18000, 0, 0}, 5000},
        SeekCase{"BeatWrapsThroughTheBottom", {0, 0, 0, kMin + 3, 0, 0x1234, 0, 0, -0x20001, 0}, 5000},
        SeekCase{"StepOfOneBelowAFrameCarriesOnceIn65536", {0, 0, 5, 5, 0, 0, 0, 1, 1, 0}, 200000},
        SeekCase{"AmplitudeRisesToFullScale", {0, 0, 1000, 0, 0, 0, 0, 0, 0, 48806}, 44000},
        SeekCase{"AmplitudeFallsToZero", {0, 0, 1000, 0, 0, 0, 0x7FFFFFFF, 0, 0, -48806}, 44000},
        SeekCase{"AmplitudeWraps", {0, 0, 0, 0, 0, 0, 0xFFFFFF00u, 0, 0, kMax}, 9},
        // States no slide sets up are stepped until the closed form holds.
        SeekCase{"FractionOutOfRange", {0, 0, 10, 10, 0x12345, -7, 0, 3, -3, 0}, 1000},
        SeekCase{"StepAboveTheCapOverflowsTheFraction", {0, 0, 10, 10, 0xFFFF, 0, 0, kMax, kMin, 0}, 1000},
        SeekCase{"MoreThanAMixBuffer", {0x12345678, 0x9ABCDEF0u, -19478310, 486958, 0x1111, 0xEEEE, 0x40000000,
                                        -3210987, 4321, -1234}, 3000000}),
    [](const ::testing::TestParamInfo<SeekCase>& param) { return std::string(param.param.name); });

// Every field over its whole range (the fractions as a slide leaves them),
// lengths from one frame to beyond a mix buffer.
TEST(VoiceSeekSweep, RandomStatesMatchStepping) {
    std::mt19937 rng(20111);
    std::uniform_int_distribution<uint32_t> any;
    std::uniform_int_distribution<int32_t> frac(0, 0xFFFF), step(-kMax, kMaxStep), length(1, 10000);
    for (int i = 0; i < 3000; ++i) {
        voice_state s{any(rng),
                      any(rng),
                      static_cast<int32_t>(any(rng)),
                      static_cast<int32_t>(any(rng)),
                      frac(rng),
                      frac(rng),
                      any(rng),
                      // Small steps as well as large ones: slides of minutes
                      // have steps of a few units.
                      i % 3 == 0 ? step(rng) >> (any(rng) % 31) : step(rng),
                      i % 3 == 1 ? step(rng) >> (any(rng) % 31) : step(rng),
                      static_cast<int32_t>(any(rng))};
        const auto frames = static_cast<uint32_t>(length(rng));
        ASSERT_EQ(seeked(s, frames), stepped(s, frames)) << "case " << i << ", " << frames << " frames";
    }
}

// Lengths too long to step: a seek in two parts must land where one does.
TEST(VoiceSeekSweep, LongSeeksComposeExactly) {
    const voice_state s{0xDEADBEEFu, 0x01234567u, 19478310, -486958, 0x8001, 0x7FFF, 0x80000000u, -3, 77777, -2};
    for (uint32_t total : {2147483647u, 4294967295u, 123456789u}) {
        const uint32_t first = total / 3 + 12345;
        EXPECT_EQ(seeked(seeked(s, first), total - first), seeked(s, total)) << total;
    }
}

}  // namespace
}  // namespace zoverar

// "-W": out.wav's header, its length, and its sound as a WAV reader sees it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>

#include "case_name.h"
#include "player_run.h"
#include "sound_expect.h"
#include "wav_expect.h"

namespace player_test {
namespace {

struct LengthCase {
    const char* name;
    std::string file;
    uint32_t frames;  // the latest event time in frames plus 8800
    std::string err = "";  // the warnings on standard error
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class WavLength : public testing::TestWithParam<LengthCase> {
protected:
    Sandbox box;
};

TEST_P(WavLength, HeaderAndSamplesCoverTheSequence) {
    const LengthCase& c = GetParam();
    box.write("s.txt", c.file);
    const RunResult r = box.run({"-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);

    const std::string bytes = box.read("out.wav");
    ASSERT_EQ(bytes.size(), 44u + 4u * c.frames);
    EXPECT_EQ(bytes.substr(0, 44), expectedHeader(c.frames));

    const WavContent wav = readWav(box.work() / "out.wav");
    ASSERT_TRUE(wav.opened) << wav.error;
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Player, WavLength,
    testing::Values(LengthCase{"EmptyFile", "", 8800},
                    LengthCase{"OnlyComments", "# nothing\n\n# at all\n", 8800},
                    LengthCase{"ElevenFullBlocks", "1 1848 -\n", 90112},
                    LengthCase{"ElevenBlocksAndAShortOne", "1 1849 -\n", 90156},
                    // Every accepted line counts, also one a later line removes.
                    LengthCase{"LatestEvenWhenReplaced", "1 1849 200/10\n1 100 -\n", 90156,
                               "Warning: line 1 (1 1849 200/10) never sounds: line 2 (1 100 -) replaces "
                               "everything on channel 1 from 0:00.100\n"},
                    LengthCase{"NegativeTimeDoesNotLower", "1 -500 200/10\n", 8800}),
    CaseName{});

TEST(WavFile, EmptyFileSizes) {
    Sandbox box;
    box.write("s.txt", "");
    ASSERT_EQ(box.run({"-W", "s.txt"}).status, 0);
    const std::string bytes = box.read("out.wav");
    EXPECT_EQ(bytes.size(), 35244u);
    EXPECT_EQ(le32At(bytes, 4), 35236u);
    EXPECT_EQ(le32At(bytes, 40), 35200u);
    // No channel sounds: exact zeros, dither and all.
    EXPECT_EQ(bytes.substr(44), std::string(35200, '\0'));
}

int zeroCrossings(const std::vector<int16_t>& samples, int channel, std::size_t count) {
    int crossings = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const int a = samples[2 * (i - 1) + static_cast<std::size_t>(channel)];
        const int b = samples[2 * i + static_cast<std::size_t>(channel)];
        if ((a < 0) != (b < 0)) ++crossings;
    }
    return crossings;
}

// 200 Hz carrier with a 10 Hz beat: 205 Hz in the left ear, 195 Hz in the
// right, measured over exactly one second of the tone.
TEST(WavFile, BinauralToneReachesEachEar) {
    Sandbox box;
    box.write("tone.txt", "1 0 200+10/50\n1 2000 -\n");
    ASSERT_EQ(box.run({"-W", "tone.txt"}).status, 0);
    const WavContent wav = readWav(box.work() / "out.wav");
    ASSERT_TRUE(wav.opened) << wav.error;
    ASSERT_GE(wav.frames, 44100);

    constexpr std::size_t second = 44100;
    constexpr int left = 0, right = 1;
    // A half-scale sine has a strength of about a quarter of full scale.
    EXPECT_NEAR(strength(wav.samples, left, 0, second, 44100, 205), 16384 / 2.0, 300);
    EXPECT_NEAR(strength(wav.samples, right, 0, second, 44100, 195), 16384 / 2.0, 300);
    for (double other : {195.0, 200.0, 210.0}) EXPECT_LT(strength(wav.samples, left, 0, second, 44100, other), 20) << other;
    for (double other : {190.0, 200.0, 205.0}) EXPECT_LT(strength(wav.samples, right, 0, second, 44100, other), 20) << other;
    EXPECT_NEAR(zeroCrossings(wav.samples, left, second), 2 * 205, 1);
    EXPECT_NEAR(zeroCrossings(wav.samples, right, second), 2 * 195, 1);
}

}  // namespace
}  // namespace player_test

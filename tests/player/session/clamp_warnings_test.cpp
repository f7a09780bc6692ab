// Lines that play otherwise than they read: one warning each on standard
// error after loading, with what the engine plays instead; the echo, the
// file and the status stay as they are without the warnings.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "lines_case.h"
#include "player_run.h"
#include "wav_expect.h"

namespace player_test {
namespace {

class ClampWarnings : public testing::TestWithParam<WarningCase> {
protected:
    Sandbox box;
};

TEST_P(ClampWarnings, NameEachLineWithWhatItPlays) {
    const WarningCase& c = GetParam();
    box.write("s.txt", c.file);
    const RunResult r = box.run({"-q", "-W", "s.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.warnings);
    EXPECT_EQ(firstDifference(box.read("out.wav"), libraryWav(c.file)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Player, ClampWarnings,
    testing::Values(
        WarningCase{"NoiseAboveFullScale", "# bed\n1 0 pink/200\n",
                    "Warning: line 2 (1 0 pink/200): amplitude 200 % is above 100 %, played at 100 %\n"},
        WarningCase{"PulseRates", "1 0 200@0/10\n2 0 200@100000/10   a buzz\n",
                    "Warning: line 1 (1 0 200@0/10): pulse rate 0 Hz never pulses: the tone holds its pulse's "
                    "loudness (silent unless a pulse plays before it)\n"
                    "Warning: line 2 (2 0 200@100000/10   a buzz): pulse rate 100000 Hz is at or beyond half the "
                    "sampling rate, played at 22050 Hz (a buzz, not pulses)\n"},
        // The binaural kind holds its amplitude and carrier to the same
        // limits; one warning for a line with two of them.
        WarningCase{"BinauralTwiceInOneLine", "1 0 ~30000+4/150\n",
                    "Warning: line 1 (1 0 ~30000+4/150): carrier 30000 Hz is at or beyond half the sampling rate, "
                    "played at 22050 Hz (no audible tone); amplitude 150 % is above 100 %, played at 100 %\n"},
        WarningCase{"AsWritten", "1 0 200+10/100\n2 0 -\n2 100 ~white/0\n3 0 22049/0\n", ""}),
    CaseName{});

// As the cut warnings do: ten, then the count of the rest.
TEST(ClampWarnings, TenThenTheCountOfTheRest) {
    Sandbox box;
    std::string file;
    for (int i = 0; i < 13; ++i) file += "1 " + std::to_string(i * 10) + " pink/-1\n";
    box.write("s.txt", file);
    const RunResult r = box.run({"-q", "-W", "s.txt"});
    ASSERT_EQ(r.status, 0);
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "Warning: line " + std::to_string(i + 1) + " (1 " + std::to_string(i * 10) +
                    " pink/-1): amplitude -1 % is below 0, played at 0 % (silent)\n";
    expected += "Warning: 3 more lines play otherwise than they read\n";
    EXPECT_EQ(r.err, expected);
}

}  // namespace
}  // namespace player_test

// The loudness guard: a session whose channels add up to more than full
// scale gets one warning on standard error, and is written all the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_name.h"
#include "lines_case.h"
#include "player_run.h"
#include "zoverar.h"

namespace player_test {
namespace {

constexpr const char* wraps = "; louder than 100 % wraps around into noise\n";

class Loudness : public testing::TestWithParam<WarningCase> {
protected:
    Sandbox box;
};

TEST_P(Loudness, WarnsOnceWhereTheSumPassesFullScaleAndPeaks) {
    const WarningCase& c = GetParam();
    box.write("s.txt", c.file);
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Player, Loudness,
    testing::Values(
        WarningCase{"TwoAtSixtyPercent", "1 0 200+10/60\n2 12000 300-4/60\n",
                 std::string("Warning: channels add up to 120 % of full scale at 0:12.000") + wraps},
        WarningCase{"OneAtFullScale", "1 0 200+10/100\n", ""},
        WarningCase{"TwoAtHalfScale", "1 0 200+10/50\n2 0 300/50\n", ""},
        // Each channel alone is quiet enough, and a later event lowers the
        // first before the second comes: never more than 100 % at once.
        WarningCase{"LoweredInTime", "1 0 200/70\n1 1000 200/30\n2 1000 300/70\n", ""},
        // Channel 1 fades in to 60 % at the frame where channel 2 drops from
        // 40.01 % to silence: the frame before, channel 1 is a step short of
        // 60 %, and no frame passes 100 %.
        WarningCase{"OneRisesAsAnotherDrops", "1 0 -\n1 100 ~200/60\n2 0 300/40.01\n2 100 -\n", ""},
        // Channel 1 slides down from 80 % to 20 % over two seconds while
        // channel 2 slides up from 20 % to 80 % in the first: at both ends
        // they add up to 100 %, at second 1 to 130 %.
        WarningCase{"SlidesPeakBetweenTheEnds", "1 0 200/80\n1 2000 ~200/20\n2 0 300/20\n2 1000 ~300/80\n",
                 std::string("Warning: channels add up to more than 100 % of full scale from 0:00.000 and to 130 % "
                             "at 0:01.000") +
                     wraps},
        // Channel 1 climbs from silence to 90 % in a second over channel 2's
        // steady 30 %: the mix wraps from 7/9 of the second on, long before
        // its peak.
        WarningCase{"SlideClimbsPastFullScale", "1 0 -\n1 1000 ~200/90\n2 0 300/30\n",
                 std::string("Warning: channels add up to more than 100 % of full scale from 0:00.777 and to 120 % "
                             "at 0:01.000") +
                     wraps},
        // A noise counts with its peak, a pulse with its crest.
        WarningCase{"NoiseAndPulseCount", "1 0 pink/40\n2 0 200@10/40\n3 0 300+4/10\n3 500 ~300+4/30\n",
                 std::string("Warning: channels add up to more than 100 % of full scale from 0:00.250 and to 110 % "
                             "at 0:00.500") +
                     wraps},
        WarningCase{"NoiseAndPulseWithinFullScale", "1 0 pink/40\n2 0 200@10/40\n3 0 300+4/20\n", ""}),
    CaseName{});

// Past an hour the time reads h:mm:ss.mmm, in the session file's
// milliseconds, so that the line can be found. The warning comes before the
// output, which a small file size limit cuts short here.
TEST(Loudness, TimePastAnHour) {
    Sandbox box;
    box.write("s.txt", "1 0 200/60\n2 3723456 300/60\n");
    RunOptions options;
    options.fileSizeLimit = 1 << 16;
    const RunResult r = box.run({"-W", "s.txt"}, options);
    EXPECT_EQ(r.err, std::string("Warning: channels add up to 120 % of full scale at 1:02:03.456") + wraps +
                         "Write error\n");
}

// The sum wraps around when rendered, as the engine has always done: the
// warning changes nothing of it. out.wav holds exactly what the library
// renders for the same events.
TEST(Loudness, WrittenFileIsTheLibrarysRender) {
    Sandbox box;
    box.write("s.txt", "1 0 200+10/60\n2 0 300-4/60\n");
    const RunResult r = box.run({"-W", "s.txt"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "   1        0 0 200+10/60\n   2        0 0 300-4/60\n");
    EXPECT_EQ(r.err, std::string("Warning: channels add up to 120 % of full scale at 0:00.000") + wraps);

    constexpr int32_t frames = 8800;
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "200+10/60"), nullptr);
    ASSERT_EQ(tono_set(ctx, 2, 0, 0, "300-4/60"), nullptr);
    std::vector<int16_t> expected(2 * frames);
    tono_gen(ctx, expected.data(), frames);
    tono_term(ctx);

    const std::string bytes = box.read("out.wav");
    ASSERT_EQ(bytes.size(), 44u + 4u * frames);
    // Little-endian samples, as the machines the tests run on hold them.
    EXPECT_EQ(bytes.substr(44), std::string(reinterpret_cast<const char*>(expected.data()), 4u * frames));
}

}  // namespace
}  // namespace player_test

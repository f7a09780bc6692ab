// Lines that never sound: a later line at an earlier (or the same) time cuts
// them away, and the player says so on standard error, after loading. The
// echo, out.wav and the status stay as they are without the warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "lines_case.h"
#include "player_run.h"
#include "wav_expect.h"

namespace player_test {
namespace {

class CutWarnings : public testing::TestWithParam<WarningCase> {
protected:
    Sandbox box;
};

// The echo line of each event line of `file`, in file order.
std::string echoOf(const std::string& file) {
    std::istringstream lines(file);
    std::string echo;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            echo += line + "\n";
            continue;
        }
        std::istringstream fields(line);
        int channel = 0;
        int ms = 0;
        std::string spec;
        fields >> channel >> ms >> spec;
        const bool slide = spec[0] == '~';
        char text[64];
        std::snprintf(text, sizeof text, "%4d %8d %d ", channel, ms, slide ? 1 : 0);
        echo += text + spec.substr(slide ? 1 : 0) + "\n";
    }
    return echo;
}

TEST_P(CutWarnings, NamesEveryLineThatNeverSounds) {
    const WarningCase& c = GetParam();
    box.write("s.txt", c.file);
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.warnings);
    // Every line is still echoed, and out.wav is the library's own render of
    // all of them in file order.
    EXPECT_EQ(r.out, echoOf(c.file));
    EXPECT_EQ(firstDifference(box.read("out.wav"), libraryWav(c.file)), "");
}

constexpr const char* fromMark = " replaces everything on channel ";

INSTANTIATE_TEST_SUITE_P(
    Player, CutWarnings,
    testing::Values(
        WarningCase{"LaterLineAtAnEarlierTime", "1 0 200/20\n1 10000 300/20\n1 5000 250/20\n1 20000 -\n",
                "Warning: line 2 (1 10000 300/20) never sounds: line 3 (1 5000 250/20) replaces everything on "
                "channel 1 from 0:05.000\n"},
        WarningCase{"ReplacedAtTheSameTime", "# two at once\n2 1500 200/20\n\n2 1500 ~300/20   the second one\n",
                "Warning: line 2 (2 1500 200/20) never sounds: line 4 (2 1500 ~300/20   the second one) replaces "
                "everything on channel 2 from 0:01.500\n"},
        // Every line after the one that cuts, however far ahead, and only on
        // its own channel; the line numbers count comments and empty lines.
        WarningCase{"SeveralCutByOne", "1 1000 200/10\n2 3000 300/10\n1 2000 -\n\n1 3000 250/10\n1 500 ~220/10\n",
                std::string("Warning: line 1 (1 1000 200/10) never sounds: line 6 (1 500 ~220/10)") + fromMark +
                    "1 from 0:00.500\n"
                    "Warning: line 3 (1 2000 -) never sounds: line 6 (1 500 ~220/10)" +
                    fromMark + "1 from 0:00.500\n"
                    "Warning: line 5 (1 3000 250/10) never sounds: line 6 (1 500 ~220/10)" +
                    fromMark + "1 from 0:00.500\n"},
        // A line before the start takes the whole channel.
        WarningCase{"StartingOverBeforeTheStart", "3 4000 200/10\n3 -250 300/10\n",
                "Warning: line 1 (3 4000 200/10) never sounds: line 2 (3 -250 300/10) replaces everything on "
                "channel 3 from -0:00.250\n"},
        WarningCase{"InTimeOrder", "1 0 200/20\n1 5000 ~300/20\n2 0 250/10\n1 9000 -\n2 100 -\n", ""},
        // The opening state of a channel, set before the session starts.
        WarningCase{"OpeningStateAtZero", "1 0 -\n1 0 ~200/20\n2 -100 300/10\n2 0 250/10\n", ""}),
    CaseName{});

// The line that cuts a line away on its channel: the first later one that is
// not later in time. Lines are all on one channel, at times after 0.
struct ChainLine {
    int ms;
    std::string spec;
};

std::string text(const ChainLine& l) { return "1 " + std::to_string(l.ms) + " " + l.spec; }

// A chain of 40 slides and a closing fade-out, shuffled: only the lines
// that no later line undercuts remain, and the fade-out is among the lost.
TEST(CutWarnings, ShuffledChainOfSlidesWarnsTenTimesThenCounts) {
    std::vector<ChainLine> chain;
    for (int i = 1; i <= 40; ++i) chain.push_back({i * 1000, "~" + std::to_string(150 + 5 * i) + "+4/20"});
    chain.push_back({41000, "~-"});
    // A fixed Fisher-Yates shuffle, the same on every standard library.
    uint32_t seed = 12345;
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(chain[i], chain[(seed >> 8) % (i + 1)]);
    }
    std::string file;
    for (const ChainLine& l : chain) file += text(l) + "\n";

    std::vector<std::string> warnings;
    bool fadeOutLost = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        for (std::size_t j = i + 1; j < chain.size(); ++j) {
            if (chain[j].ms > chain[i].ms) continue;
            warnings.push_back("Warning: line " + std::to_string(i + 1) + " (" + text(chain[i]) +
                               ") never sounds: line " + std::to_string(j + 1) + " (" + text(chain[j]) +
                               ") replaces everything on channel 1 from 0:" + (chain[j].ms < 10000 ? "0" : "") +
                               std::to_string(chain[j].ms / 1000) + ".000\n");
            fadeOutLost = fadeOutLost || chain[i].spec == "~-";
            break;
        }
    }
    ASSERT_GT(warnings.size(), 11u);
    ASSERT_TRUE(fadeOutLost);
    std::string expected;
    for (std::size_t i = 0; i < 10; ++i) expected += warnings[i];
    expected += "Warning: " + std::to_string(warnings.size() - 10) + " more lines never sound\n";

    Sandbox box;
    box.write("chain.txt", file);
    const RunResult r = box.run({"-W", "chain.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, echoOf(file));
    EXPECT_EQ(firstDifference(box.read("out.wav"), libraryWav(file)), "");
}

// Past an hour the time reads h:mm:ss.mmm. The warning comes before the
// output, which a small file size limit cuts short here.
TEST(CutWarnings, TimePastAnHour) {
    Sandbox box;
    box.write("s.txt", "1 3723456 200/10\n1 3723000 300/10\n");
    RunOptions options;
    options.fileSizeLimit = 1 << 16;
    const RunResult r = box.run({"-W", "s.txt"}, options);
    EXPECT_EQ(r.err,
              "Warning: line 1 (1 3723456 200/10) never sounds: line 2 (1 3723000 300/10) replaces everything on "
              "channel 1 from 1:02:03.000\nWrite error\n");
}

// The warnings come before the loudness guard's, which is the last word
// before the output; -q keeps neither away.
TEST(CutWarnings, BeforeTheLoudnessWarningAlsoWhenQuiet) {
    Sandbox box;
    box.write("s.txt", "1 0 200/60\n2 3000 300/60\n2 2000 300/60\n");
    const RunResult r = box.run({"-q", "-W", "s.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Warning: line 2 (2 3000 300/60) never sounds: line 3 (2 2000 300/60) replaces everything on channel 2 "
              "from 0:02.000\n"
              "Warning: channels add up to 120 % of full scale at 0:02.000; louder than 100 % wraps around into "
              "noise\n");
}

}  // namespace
}  // namespace player_test

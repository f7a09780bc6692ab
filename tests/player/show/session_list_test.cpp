// "--list": the loaded schedule as a table, channel by channel in ascending
// order, after the echo; the run then ends without playing.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

constexpr const char* header =
    "       start   file ms   carrier Hz      beat Hz      left Hz     right Hz amplitude %\n";
// A channel that is silent from the start until its first event.
constexpr const char* silenceAtZero = " 0:00:00.000         0      silence\n";

struct ListCase {
    const char* name;
    std::string file;     // the event file
    std::string listing;  // what follows the echo on standard output
    std::string err = "";  // the warnings on standard error
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class SessionList : public testing::TestWithParam<ListCase> {
protected:
    Sandbox box;
};

// Without -W nothing is played and no out.wav is written: the run would fail
// or hang on a machine without sound otherwise.
TEST_P(SessionList, FollowsTheEcho) {
    const ListCase& c = GetParam();
    box.write("s.txt", c.file);
    const RunResult r = box.run({"--list", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    ASSERT_GE(r.out.size(), c.listing.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - c.listing.size()), c.listing);
    EXPECT_FALSE(box.exists("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionList,
    testing::Values(
        ListCase{"Empty", "# nothing\n", "Length: 0:00:00.200 (200 ms)\nPeak: 0.0 %\n"},
        // A4 is 440 Hz; a negative beat puts the higher tone on the right.
        // Frame 22000 (500 file ms) is 0.499 s on the real clock.
        ListCase{"Tones", "1 0 A4-3/25\n2 500 200+10/50\n",
                 std::string(header) + "Channel 1:\n"
                     " 0:00:00.000         0      440.000       -3.000      438.500      441.500        25.0\n"
                     "Channel 2:\n" + silenceAtZero +
                     " 0:00:00.499       500      200.000      +10.000      205.000      195.000        50.0\n"
                     "Length: 0:00:00.698 (700 ms)\n"
                     "Peak: 75.0 % at 0:00:00.499 (500 ms)\n"},
        ListCase{"Silences", "1 1000 200/20\n1 2000 -\n",
                 std::string(header) + "Channel 1:\n" + silenceAtZero +
                     " 0:00:00.998      1000      200.000       +0.000      200.000      200.000        20.0\n"
                     " 0:00:01.995      2000      silence\n"
                     "Length: 0:00:02.195 (2200 ms)\n"
                     "Peak: 20.0 % at 0:00:00.998 (1000 ms)\n"},
        // The fade-in starts from a silence that slides; the fade-out ends in one.
        ListCase{"SlidesInAndOutOfSilence", "1 1000 ~300+4/10\n1 2000 ~-\n",
                 std::string(header) + "Channel 1:\n"
                     " 0:00:00.000         0      silence                                                     slides\n"
                     " 0:00:00.998      1000      300.000       +4.000      302.000      298.000        10.0  slides\n"
                     " 0:00:01.995      2000      silence\n"
                     "Length: 0:00:02.195 (2200 ms)\n"
                     "Peak: 10.0 % at 0:00:00.998 (1000 ms)\n"},
        ListCase{"SlideBetweenTones", "1 0 200+10/40\n1 5000 ~200+4/40\n",
                 std::string(header) + "Channel 1:\n"
                     " 0:00:00.000         0      200.000      +10.000      205.000      195.000        40.0  slides\n"
                     " 0:00:04.989      5000      200.000       +4.000      202.000      198.000        40.0\n"
                     "Length: 0:00:05.188 (5200 ms)\n"
                     "Peak: 40.0 % at 0:00:00.000 (0 ms)\n"},
        // The last event removes the two given before it, and the session
        // still lasts until 200 ms after the latest accepted line.
        ListCase{"EventCutsLaterOnes", "1 3000 200/20\n1 4000 300/30\n1 1000 250/25\n",
                 std::string(header) + "Channel 1:\n" + silenceAtZero +
                     " 0:00:00.998      1000      250.000       +0.000      250.000      250.000        25.0\n"
                     "Length: 0:00:04.190 (4200 ms)\n"
                     "Peak: 25.0 % at 0:00:00.998 (1000 ms)\n",
                 "Warning: line 1 (1 3000 200/20) never sounds: line 3 (1 1000 250/25) replaces everything on "
                 "channel 1 from 0:01.000\n"
                 "Warning: line 2 (1 4000 300/30) never sounds: line 3 (1 1000 250/25) replaces everything on "
                 "channel 1 from 0:01.000\n"},
        ListCase{"ChannelsInAscendingOrder", "7 0 200/10\n-3 0 300/10\n2 0 400/10\n",
                 std::string(header) + "Channel -3:\n"
                     " 0:00:00.000         0      300.000       +0.000      300.000      300.000        10.0\n"
                     "Channel 2:\n"
                     " 0:00:00.000         0      400.000       +0.000      400.000      400.000        10.0\n"
                     "Channel 7:\n"
                     " 0:00:00.000         0      200.000       +0.000      200.000      200.000        10.0\n"
                     "Length: 0:00:00.200 (200 ms)\n"
                     "Peak: 30.0 % at 0:00:00.000 (0 ms)\n"},
        // A noise shows its colour, a pulse its rate after "@" and its one
        // tone in both ears; a slide from a tone into a noise is none.
        ListCase{"NoiseAndPulses", "1 0 pink/30\n1 2000 ~brown/20\n2 0 200+10/20\n2 1000 ~white/10\n3 0 A3@6/30\n",
                 std::string(header) + "Channel 1:\n"
                     " 0:00:00.000         0   pink noise                                               30.0  slides\n"
                     " 0:00:01.995      2000  brown noise                                               20.0\n"
                     "Channel 2:\n"
                     " 0:00:00.000         0      200.000      +10.000      205.000      195.000        20.0\n"
                     " 0:00:00.998      1000  white noise                                               10.0\n"
                     "Channel 3:\n"
                     " 0:00:00.000         0      220.000       @6.000      220.000      220.000        30.0\n"
                     "Length: 0:00:02.195 (2200 ms)\n"
                     "Peak: 80.0 % at 0:00:00.000 (0 ms)\n"},
        // Scheduled before the session starts, the voice sounds from its start.
        ListCase{"NegativeTime", "1 -500 200/20\n",
                 std::string(header) + "Channel 1:\n"
                     "-0:00:00.499      -500      200.000       +0.000      200.000      200.000        20.0\n"
                     "Length: 0:00:00.200 (200 ms)\n"
                     "Peak: 20.0 % at 0:00:00.000 (0 ms)\n"}),
    CaseName{});

}  // namespace
}  // namespace player_test

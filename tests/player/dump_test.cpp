// "-D": the engine's listing of the loaded events, on standard output after
// the echo and before anything is rendered.
#include <gtest/gtest.h>

#include <string>

#include "player_run.h"

namespace player_test {
namespace {

constexpr const char* contextLines =
    "Sampling rate: 44100\n"
    "Genbuf length: 4096 samples\n"
    "Now time:      0 ms\n";

TEST(Dump, EmptyFileListsOnlyTheContext) {
    Sandbox box;
    box.write("empty.txt", "");
    const RunResult r = box.run({"-D", "-W", "empty.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, contextLines);
}

// A fade-in on one channel, then a second channel: the newer channel comes
// first; the fade-in shows the channel's silence, the off-duplicate sliding
// its loudness up, and the target at 1000 file ms = frame 44000, which the
// listing gives in milliseconds of the 44100 rate: 998.
TEST(Dump, ListsChannelsAndVoicesAfterTheEcho) {
    Sandbox box;
    box.write("s.txt", "1 1000 ~300+4/10\n2 0 -\n");
    const RunResult r = box.run({"-D", "-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string silence =
        "    phase L: 00000000, R: 00000000\n"
        "    carrier: 00000000.0000, inc 00000000\n"
        "    beat:    00000000.0000, inc 00000000\n"
        "    amp:     00000000,      inc 00000000\n";
    EXPECT_EQ(r.out, std::string("   1     1000 1 300+4/10\n"
                                 "   2        0 0 -\n") +
                         contextLines +
                         "Channel 2:\n"
                         "  0 ms (OFF):\n" + silence +
                         "  0 ms (OFF):\n" + silence +
                         "Channel 1:\n"
                         "  0 ms (OFF):\n" + silence +
                         "  0 ms (OFF):\n"
                         "    phase L: 00000000, R: 00000000\n"
                         "    carrier: 01BDD2B9.0000, inc 00000000\n"
                         "    beat:    0002F8DF.0000, inc 00000000\n"
                         "    amp:     00000000,      inc 00002621\n"
                         "  998 ms:\n"
                         "    phase L: 00000000, R: 00000000\n"
                         "    carrier: 01BDD2B9.0000, inc 00000000\n"
                         "    beat:    0002F8DF.0000, inc 00000000\n"
                         "    amp:     19999999,      inc 00000000\n");
}

}  // namespace
}  // namespace player_test

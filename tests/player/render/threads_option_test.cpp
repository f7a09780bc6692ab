// "--threads N": out.wav is the same on any thread count, and "--threads"
// in the last place is still a file name (bad counts are in
// quiet_and_output_test.cpp, with the other options' values).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

constexpr const char* events = "events.txt";
// Slides and switches spread over several chunks of the render.
constexpr const char* session =
    "1 0 ~200+10/40\n1 1490 ~300-4/20\n1 1500 -\n2 1489 ~A4+3/20\n2 3000 ~-\n1 4000 ~80+1/30\n";

std::string outWavWith(const std::vector<std::string>& options) {
    Sandbox box;
    box.write(events, session);
    std::vector<std::string> args = options;
    args.push_back("-W");
    args.push_back(events);
    const RunResult r = box.run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return box.read("out.wav");
}

// Noise beds and pulses slide, cross kinds and are cut across the chunks
// of the render as tones are.
constexpr const char* allKinds =
    "1 0 ~pink/20\n1 1490 ~brown/20\n1 2500 200+4/20\n1 3000 ~white/10\n2 0 200@10/30\n2 1489 ~300@4/20\n"
    "2 2000 pink/10\n3 700 ~A3+6/20\n3 1800 ~-\n";

TEST(ThreadsOption, AllKindsGiveTheSameOutWavOnAnyThreadCount) {
    Sandbox box;
    box.write(events, allKinds);
    std::string single;
    for (const char* threads : {"1", "2", "8"}) {
        const RunResult r = box.run({"--threads", threads, "-W", events});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string wav = box.read("out.wav");
        ASSERT_EQ(wav.size(), 44u + 4u * (3000u * 44u + 8800u));
        if (single.empty()) single = wav;
        EXPECT_EQ(wav, single) << threads;
    }
}

TEST(ThreadsOption, OutWavIsTheSameOnAnyThreadCount) {
    const std::string single = outWavWith({"--threads", "1"});
    ASSERT_EQ(single.size(), 44u + 4u * (4000u * 44u + 8800u));
    for (const char* threads : {"2", "3", "8", "64"}) EXPECT_EQ(outWavWith({"--threads", threads}), single) << threads;
    EXPECT_EQ(outWavWith({}), single) << "the default thread count";
}

TEST(ThreadsOption, InTheLastPlaceItIsAFileName) {
    Sandbox box;
    const RunResult r = box.run({"-W", "--threads"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't open file: --threads\n");
}

}  // namespace
}  // namespace player_test

// "--list" and "--plot FILE" beside the other options: where they may stand,
// and how they go with -D and -W.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

constexpr const char* events = "s.txt";

class ShowUsageError : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

TEST_P(ShowUsageError, PrintsUsageAndNothingElse) {
    box.write(events, "1 0 200/10\n");
    const RunResult r = box.run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usageMessage);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, ShowUsageError,
                         testing::Values(ArgCase{"ListAlone", {"--list"}},
                                         ArgCase{"PlotWithoutItsFile", {events, "--plot"}},
                                         // The file after --plot is its own, so no event file is left.
                                         ArgCase{"PlotTakesTheLastArgument", {"--plot", events}},
                                         ArgCase{"ListAfterFile", {events, "--list"}}),
                         CaseName{});

// With -W the session is shown and then written; -D's dump comes before the
// listing; the order of the options does not matter.
TEST(ShowOptions, WithDumpAndWriteFile) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-D", "--list", "-W", events}, {"--list", "-W", "-D", "--list", events}}) {
        Sandbox box;
        box.write(events, "1 0 200/10\n");
        const RunResult r = box.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t dump = r.out.find("Sampling rate: 44100\n");
        const size_t listing = r.out.find("\nChannel 1:\n 0:00:00.000");
        ASSERT_NE(dump, std::string::npos) << r.out;
        ASSERT_NE(listing, std::string::npos) << r.out;
        EXPECT_LT(dump, listing);
        EXPECT_EQ(r.out.rfind("   1        0 0 200/10\n", 0), 0u) << r.out;
        EXPECT_EQ(box.read("out.wav").size(), 44u + 4u * 8800u);
    }
}

}  // namespace
}  // namespace player_test

// The command line: switches, the file name's place, usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

constexpr const char* events = "events.txt";
constexpr const char* oneEvent = "1 0 200+10/50\n";
constexpr const char* echoOfOneEvent = "   1        0 0 200+10/50\n";

// Every argument list here is refused before the event file is looked at,
// even though a valid one exists, and nothing is written.
class UsageError : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

TEST_P(UsageError, PrintsUsageAndNothingElse) {
    box.write(events, oneEvent);
    const RunResult r = box.run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usageMessage);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, UsageError,
                         testing::Values(ArgCase{"NoArgument", {}},
                                         ArgCase{"WriteSwitchAlone", {"-W"}},
                                         ArgCase{"SwitchesWithoutFile", {"-D", "-W"}},
                                         ArgCase{"SwitchAfterFile", {events, "-W"}},
                                         ArgCase{"DumpSwitchAfterFile", {"-W", events, "-D"}},
                                         ArgCase{"TwoFiles", {events, events}}),
                         CaseName{});

// Switches in any order and any number mean the same run: the dump on
// standard output and out.wav written.
class BothSwitches : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

TEST_P(BothSwitches, DumpAndWriteFile) {
    box.write(events, oneEvent);
    const RunResult r = box.run(GetParam().args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(std::string(echoOfOneEvent) + "Sampling rate: 44100\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Channel 1:\n"), std::string::npos) << r.out;
    EXPECT_EQ(box.read("out.wav").size(), 44u + 4u * 8800u);
}

INSTANTIATE_TEST_SUITE_P(Arguments, BothSwitches,
                         testing::Values(ArgCase{"WriteDumpWrite", {"-W", "-D", "-W", events}},
                                         ArgCase{"DumpWrite", {"-D", "-W", events}},
                                         ArgCase{"WriteDump", {"-W", "-D", events}},
                                         ArgCase{"DumpDumpWrite", {"-D", "-D", "-W", events}}),
                         CaseName{});

TEST(Arguments, WriteSwitchAloneWritesWithoutDump) {
    Sandbox box;
    box.write(events, oneEvent);
    const RunResult r = box.run({"-W", events});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, echoOfOneEvent);
    EXPECT_TRUE(box.exists("out.wav"));
}

// Only "-W" and "-D" themselves are switches: anything else in the last
// place is a file name, dash or not.
class FileName : public testing::TestWithParam<ArgMessageCase> {
protected:
    Sandbox box;
};

TEST_P(FileName, MissingFileCannotBeOpened) {
    const RunResult r = box.run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, GetParam().message);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, FileName,
                         testing::Values(ArgMessageCase{"DashX", {"-x"}, "Can't open file: -x\n"},
                                         ArgMessageCase{"LowerCaseSwitch", {"-W", "-d"}, "Can't open file: -d\n"},
                                         ArgMessageCase{"LongSwitch", {"-W", "-WD"}, "Can't open file: -WD\n"},
                                         ArgMessageCase{"Plain", {"-W", "missing.txt"},
                                                        "Can't open file: missing.txt\n"}),
                         CaseName{});

// A name that opens but cannot be read (a directory) must not pass for an
// empty event file.
TEST(Arguments, UnreadableFileIsRefused) {
    Sandbox box;
    std::filesystem::create_directory(box.work() / "sessions");
    const RunResult r = box.run({"-W", "sessions"});
    EXPECT_EQ(r.status, 1);
    // Windows refuses to open a directory as a file in the first place.
    EXPECT_EQ(r.err, playerOnWindows() ? "Can't open file: sessions\n" : "Can't read file: sessions\n");
    EXPECT_FALSE(box.exists("out.wav"));
}

}  // namespace
}  // namespace player_test

// -q leaves out the echo and the comments, wherever they would go; -o FILE
// alone writes FILE; an option given no value, or one it cannot take, says
// which option and what it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"
#include "wav_expect.h"

namespace player_test {
namespace {

constexpr const char* session = "# a comment\n1 0 ~200+10/30\n2 150 A4-4/20\n";
constexpr const char* echo = "# a comment\n   1        0 1 200+10/30\n   2      150 0 A4-4/20\n";

TEST(OutputOption, AloneItWritesTheFile) {
    Sandbox box;
    box.write("s.txt", session);
    const RunResult r = box.run({"-o", "fade.wav", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, echo);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(box.exists("out.wav"));
    EXPECT_EQ(firstDifference(box.read("fade.wav"), libraryWav(session)), "");
}

struct QuietCase {
    const char* name;
    std::vector<std::string> args;
    std::string outStarts;  // what standard output begins with; all of it when `whole`
    bool whole;
    friend void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }
};

class Quiet : public testing::TestWithParam<QuietCase> {};

// The echo and the comments are gone; the dump, the listing and the file
// are as without -q.
TEST_P(Quiet, LeavesOutTheEchoAndTheComments) {
    const QuietCase& c = GetParam();
    Sandbox box;
    box.write("s.txt", session);
    const RunResult r = box.run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (c.whole)
        EXPECT_EQ(r.out, c.outStarts);
    else
        EXPECT_EQ(r.out.rfind(c.outStarts, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("   1        0 1"), std::string::npos);
    EXPECT_EQ(r.out.find("# a comment"), std::string::npos);
    if (box.exists("out.wav")) {
        EXPECT_EQ(firstDifference(box.read("out.wav"), libraryWav(session)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Options, Quiet,
                         testing::Values(QuietCase{"Short", {"-q", "-W", "s.txt"}, "", true},
                                         QuietCase{"Long", {"-W", "--quiet", "s.txt"}, "", true},
                                         QuietCase{"DumpStays", {"-q", "-D", "-W", "s.txt"},
                                                   "Sampling rate: 44100\n", false},
                                         QuietCase{"ListStays", {"-q", "--list", "s.txt"},
                                                   "       start   file ms", false}),
                         CaseName{});

// With the stream on standard output the record goes to standard error,
// and -q keeps it off there too.
TEST(Quiet, StreamOnStandardOutputLeavesStandardErrorEmpty) {
    Sandbox box;
    box.write("s.txt", session);
    RunOptions options;
    options.stdoutPath = (box.work() / ".." / "stream.wav").string();
    const RunResult r = box.run({"-q", "-o", "-", "s.txt"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(firstDifference(test_support::readFile(options.stdoutPath), libraryWav(session)), "");
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    std::string file;
    std::string err;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class QuietRefusal : public testing::TestWithParam<RefusalCase> {};

// Without the echo a refused line could not be found in a long file: under
// -q the message, as it reads without -q, is followed by the line's number
// (comments and empty lines counted) and its text.
TEST_P(QuietRefusal, NamesTheLineAfterTheMessage) {
    const RefusalCase& c = GetParam();
    Sandbox box;
    box.write("s.txt", c.file);
    const RunResult r = box.run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(box.exists("out.wav"));
}

constexpr const char* refusedAtFour = "# head\n1 0 200/10\n\n2 500 200+10   the rest\n1 900 -\n";

INSTANTIATE_TEST_SUITE_P(
    Options, QuietRefusal,
    testing::Values(
        RefusalCase{"InvalidLine", {"-q", "-W", "s.txt"}, refusedAtFour,
                    "Invalid line: Bad binaural beat spec, expecting /<amp> at end\n"
                    "line 4: 2 500 200+10   the rest\n"},
        RefusalCase{"WindowsLineEnds", {"-W", "--quiet", "s.txt"}, "1 0 200/10\r\n1 10 pink\r\n",
                    "Invalid line: Bad noise spec, expecting /<amp> at end\nline 2: 1 10 pink\n"},
        // The message quotes the line with its line feed; the number follows
        // on the next line.
        RefusalCase{"UnexpectedLine", {"-q", "-W", "s.txt"}, "1 0 200/10\n  # late\n",
                    "Unexpected line:   # late\nline 2:   # late\n"},
        RefusalCase{"LastLineWithoutLineFeed", {"-q", "-W", "s.txt"}, "1 0 200/10\n1 10 x/5",
                    "Invalid line: Spec does not match any known voice type\nline 2: 1 10 x/5\n"},
        // With the echo the line stands right above the message, which is
        // then all there is.
        RefusalCase{"EchoedAsBefore", {"-W", "s.txt"}, refusedAtFour,
                    "Invalid line: Bad binaural beat spec, expecting /<amp> at end\n"}),
    CaseName{});

// As any other dash argument, -q in the last place is the session file.
TEST(Quiet, InTheLastPlaceItIsAFileName) {
    Sandbox box;
    const RunResult r = box.run({"-W", "-q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't open file: -q\n");
}

// Refused before anything is read or written, the message on standard
// error with status 1 (every value refused, and its message, is in
// arguments_parse_test.cpp).
class OptionValue : public testing::TestWithParam<ArgMessageCase> {};

TEST_P(OptionValue, MissingOrBadIsNamedWithWhatItTakes) {
    const ArgMessageCase& c = GetParam();
    Sandbox box;
    box.write("s.txt", session);
    const RunResult r = box.run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionValue,
    testing::Values(
        ArgMessageCase{"OutputLast", {"-W", "--output"}, "--output takes a file name"},
        ArgMessageCase{"ThreadsZero", {"--threads", "0", "-W", "s.txt"}, "--threads takes a number from 1 to 64: 0"}),
    CaseName{});

}  // namespace
}  // namespace player_test

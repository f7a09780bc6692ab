// Lines of any length, and files whose lines end in carriage return and
// line feed, or in a carriage return alone.
#include <gtest/gtest.h>

#include <string>

#include "lines_case.h"
#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

// Longer than any line buffer a reader might use.
const std::string longComment = "#" + std::string(5000, 'c') + "\n";
// Its tail, if read as a line of its own, is a valid event.
const std::string commentWithEventTail = "#" + std::string(1022, 'c') + "1 0 -\n";
const std::string eventWithLongTail = "1 0 -" + std::string(2000, ' ') + "2 0 -\n";
// A spec that holds together only when it is handed on whole: cut anywhere
// before its end, it loses its amplitude.
const std::string longSpec = "200." + std::string(1500, '0') + "+10/50";
const std::string longUnexpected = std::string(3000, 'x') + "\n";
// A long comment without its line end, for the lone carriage return.
const std::string longCrComment = "#" + std::string(3000, 'c');

INSTANTIATE_TEST_SUITE_P(
    LongLines, EventFile,
    testing::Values(LinesCase{"CommentEchoedWhole", longComment, longComment, ""},
                    LinesCase{"CommentTailIsNoEvent", commentWithEventTail, commentWithEventTail, ""},
                    LinesCase{"EventTailIgnored", eventWithLongTail, "   1        0 0 -\n", ""},
                    LinesCase{"SpecHandedOnWhole", "1 0 " + longSpec + "\n", "   1        0 0 " + longSpec + "\n", ""},
                    LinesCase{"UnexpectedLineShownWhole", longUnexpected, "",
                              "Unexpected line: " + longUnexpected + "\n"}),
    CaseName{});

// A line past a megabyte is refused rather than read on into the memory,
// whatever its bytes.
const std::string tooLongMessage = "Line too long: line 2 has more than 1048576 bytes; a session's lines are far shorter\n";

INSTANTIATE_TEST_SUITE_P(
    EndlessLines, EventFile,
    testing::Values(LinesCase{"OneByteMoreThanAMegabyte", "1 0 -\n#" + std::string(1 << 20, 'c') + "\n", "   1        0 0 -\n",
                              tooLongMessage},
                    LinesCase{"NullBytesWithoutLineEnd", "1 0 -\n" + std::string(3 << 20, '\0'), "   1        0 0 -\n",
                              tooLongMessage}),
    CaseName{});

// A device that never ends a line: the player refuses it after its first
// megabyte, with the echo off and the session only listed.
TEST(EndlessLine, DeviceOfZerosRefused) {
    if (playerOnWindows()) GTEST_SKIP() << "no /dev/zero";
    Sandbox box;
    const RunResult r = box.run({"-q", "--list", "/dev/zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Line too long: line 1 has more than 1048576 bytes; a session's lines are far shorter\n");
}

// With CR LF line ends, messages still show the line with a line feed alone.
INSTANTIATE_TEST_SUITE_P(
    CrLf, EventFile,
    testing::Values(LinesCase{"CommentEndsInLineFeed", "# note\r\n", "# note\n", ""},
                    LinesCase{"EmptyLineSkipped", "\r\n\r\n1 0 -\r\n", "   1        0 0 -\n", ""},
                    LinesCase{"CarriageReturnsInsideALineEndIt", "#a\rb\r\r\n", "#a\n",
                              "Unexpected line: b\n\n"},
                    LinesCase{"LineOfBlanks", "  \r\n", "", "Unexpected line:   \n\n"},
                    LinesCase{"TwoFields", "1 2\r\n", "", "Unexpected line: 1 2\n\n"},
                    LinesCase{"CarriageReturnThenCrLfAreTwoEmptyLines", "\r\r\n", "", ""},
                    LinesCase{"TimeOutOfRange", "1 48806247 -\r\n", "",
                              "Time out of range: 1 48806247 -\n\n"}),
    CaseName{});

// A carriage return alone ends a line as a line feed does.
INSTANTIATE_TEST_SUITE_P(
    LoneCr, EventFile,
    testing::Values(LinesCase{"EveryEventRead", "1 0 200+10/50\r1 1000 -\r",
                              "   1        0 0 200+10/50\n   1     1000 0 -\n", ""},
                    LinesCase{"CommentEndsInLineFeed", "# note\r1 0 -", "# note\n   1        0 0 -\n", ""},
                    LinesCase{"EmptyLinesSkipped", "\r\r1 0 -\r\r", "   1        0 0 -\n", ""},
                    LinesCase{"LineFeedThenCarriageReturnAreTwoLineEnds", "1 0 -\n\r# x\n",
                              "   1        0 0 -\n# x\n", ""},
                    LinesCase{"UnexpectedLineShownWithLineFeed", "1 0 -\r1 2\r3 4 -\r", "   1        0 0 -\n",
                              "Unexpected line: 1 2\n\n"},
                    LinesCase{"LongCommentWhole", longCrComment + "\r1 0 -\r",
                              longCrComment + "\n   1        0 0 -\n", ""}),
    CaseName{});

// Rewrites every line feed of a file as the line end `style` gives for the
// n-th line.
template <class Style>
std::string withLineEnds(const std::string& lf, Style style) {
    std::string out;
    int n = 0;
    for (char c : lf) {
        if (c == '\n')
            out += style(n++);
        else
            out += c;
    }
    return out;
}

struct LineEndCase {
    const char* name;
    std::string (*end)(int line);
    friend void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }
};

class SameRunAsLineFeeds : public testing::TestWithParam<LineEndCase> {};

// The same session with any line ends gives the same run, byte for byte:
// echo, dump and out.wav.
TEST_P(SameRunAsLineFeeds, EchoDumpAndWav) {
    const std::string lf =
        "# a session\n"
        "\n"
        "1 0 ~200+10/50 fade in\n"
        "2 300 A3/20\n"
        "\n"
        "# the end\n"
        "1 900 ~-";
    Sandbox withLf, other;
    withLf.write("s.txt", lf);
    other.write("s.txt", withLineEnds(lf, GetParam().end));
    const RunResult a = withLf.run({"-W", "-D", "s.txt"});
    const RunResult b = other.run({"-W", "-D", "s.txt"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(a.out.rfind("# a session\n   1        0 1 200+10/50\n   2      300 0 A3/20\n# the end\n", 0), 0u)
        << a.out;
    EXPECT_NE(a.out.find("Channel 1:"), std::string::npos) << a.out;
    EXPECT_EQ(b.out, a.out);
    EXPECT_TRUE(other.read("out.wav") == withLf.read("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, SameRunAsLineFeeds,
    testing::Values(LineEndCase{"CrLf", [](int) -> std::string { return "\r\n"; }},
                    LineEndCase{"CrAlone", [](int) -> std::string { return "\r"; }},
                    LineEndCase{"Mixed",
                                [](int n) -> std::string {
                                    static const char* const ends[] = {"\r", "\r\n", "\n"};
                                    return ends[n % 3];
                                }}),
    CaseName{});

}  // namespace
}  // namespace player_test

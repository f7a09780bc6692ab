// Lines of any length, and files with carriage return and line feed.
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

INSTANTIATE_TEST_SUITE_P(
    LongLines, EventFile,
    testing::Values(LinesCase{"CommentEchoedWhole", longComment, longComment, ""},
                    LinesCase{"CommentTailIsNoEvent", commentWithEventTail, commentWithEventTail, ""},
                    LinesCase{"EventTailIgnored", eventWithLongTail, "   1        0 0 -\n", ""},
                    LinesCase{"SpecHandedOnWhole", "1 0 " + longSpec + "\n", "   1        0 0 " + longSpec + "\n", ""},
                    LinesCase{"UnexpectedLineShownWhole", longUnexpected, "",
                              "Unexpected line: " + longUnexpected + "\n"}),
    CaseName{});

// With CR LF line ends, messages still show the line with a line feed alone.
INSTANTIATE_TEST_SUITE_P(
    CrLf, EventFile,
    testing::Values(LinesCase{"CommentEndsInLineFeed", "# note\r\n", "# note\n", ""},
                    LinesCase{"EmptyLineSkipped", "\r\n\r\n1 0 -\r\n", "   1        0 0 -\n", ""},
                    LinesCase{"OnlyTheLastCarriageReturnGoes", "#a\rb\r\r\n", "#a\rb\r\n", ""},
                    LinesCase{"LineOfBlanks", "  \r\n", "", "Unexpected line:   \n\n"},
                    LinesCase{"TwoFields", "1 2\r\n", "", "Unexpected line: 1 2\n\n"},
                    LinesCase{"CarriageReturnAlone", "\r\r\n", "", "Unexpected line: \r\n\n"},
                    LinesCase{"TimeOutOfRange", "1 48806247 -\r\n", "",
                              "Time out of range: 1 48806247 -\n\n"}),
    CaseName{});

std::string withCrLf(const std::string& lf) {
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// The same session with either line end gives the same run, byte for byte.
TEST(CrLf, SameRunAsLineFeeds) {
    const std::string lf =
        "# a session\n"
        "\n"
        "1 0 ~200+10/50 fade in\n"
        "2 300 A3/20\n"
        "# the end\n"
        "1 900 ~-";
    Sandbox withLf, withCr;
    withLf.write("s.txt", lf);
    withCr.write("s.txt", withCrLf(lf));
    const RunResult a = withLf.run({"-W", "-D", "s.txt"});
    const RunResult b = withCr.run({"-W", "-D", "s.txt"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(a.out.rfind("# a session\n   1        0 1 200+10/50\n   2      300 0 A3/20\n# the end\n", 0), 0u)
        << a.out;
    EXPECT_EQ(b.out, a.out);
    EXPECT_TRUE(withCr.read("out.wav") == withLf.read("out.wav"));
}

}  // namespace
}  // namespace player_test

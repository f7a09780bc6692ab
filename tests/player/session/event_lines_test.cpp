// The event file: comments, empty lines, event lines and their echo, and the
// lines that end the run.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "lines_case.h"

namespace player_test {
namespace {

// The EventFile suites in line_form_test.cpp and number_range_test.cpp bring only cases and no
// body: linked into the same program, they run this one too, so a change here reaches their cases
// as well.
TEST_P(EventFile, EchoesAndEnds) {
    const LinesCase& c = GetParam();
    box.write("events.txt", c.file);
    // Put there before the run, so that a failing run which creates or truncates the file shows up
    // below.
    box.write("out.wav", "earlier");
    // Run without -q, because the echo on standard output is part of what each case compares.
    const RunResult r = box.run({"-W", "events.txt"}, guardedAgainstHugeFiles());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // The expected error text also picks the expected status. A case that warns on standard error
    // yet ends with 0 fits neither branch, so accepted lines here must not set off a warning.
    if (c.err.empty()) {
        EXPECT_EQ(r.status, 0);
    } else {
        EXPECT_EQ(r.status, 1);
        // A run that fails while loading leaves an existing out.wav alone.
        EXPECT_EQ(box.read("out.wav"), "earlier");
    }
}

// The echo pads the channel to 4 places and the time to 8, both as minimum widths, then gives 1
// for a slide or 0, then the spec without its tilde: "1 0 ~200+10/50" becomes "   1        0 1
// 200+10/50". A number ends at its first non-digit, so "1 2-" is time 2 with spec "-".
INSTANTIATE_TEST_SUITE_P(
    Accepted, EventFile,
    testing::Values(
        LinesCase{"CommentsEchoedAsRead", "# first\n#second\tline  \n", "# first\n#second\tline  \n", ""},
        LinesCase{"EmptyLinesSkipped", "\n\n# between\n\n", "# between\n", ""},
        LinesCase{"EchoWidths", "3 1500 -\n", "   3     1500 0 -\n", ""},
        LinesCase{"PlusSignAndLeadingZero", "1 +0100 200/10\n", "   1      100 0 200/10\n", ""},
        LinesCase{"NegativeChannelAndTime", "-7 -250 -\n", "  -7     -250 0 -\n", ""},
        LinesCase{"WideChannelNotCut", "123456 5 -\n", "123456        5 0 -\n", ""},
        LinesCase{"SlideMarker", "1 0 ~200+10/50\n", "   1        0 1 200+10/50\n", ""},
        LinesCase{"TextAfterSpecIgnored", "2 10 200/10 and more\n", "   2       10 0 200/10\n", ""},
        LinesCase{"TabsAndBlanksAround", " \t1\t 20 \t-\n", "   1       20 0 -\n", ""},
        LinesCase{"SpecRightAfterTime", "1 2-\n", "   1        2 0 -\n", ""},
        // Out of time order across channels, so that no line cuts another
        // (cut_warnings_test.cpp has those).
        LinesCase{"OutOfTimeOrder", "1 500 -\n2 100 -\n1 600 -\n",
                  "   1      500 0 -\n   2      100 0 -\n   1      600 0 -\n", ""},
        LinesCase{"LastLineWithoutLineFeed", "1 5 -\n# end", "   1        5 0 -\n# end", ""},
        LinesCase{"EventsBetweenComments", "# a\n1 0 A4/20\n\n# b\n2 100 ~m69+4/10\n",
                  "# a\n   1        0 0 A4/20\n# b\n   2      100 1 m69+4/10\n", ""}),
    CaseName{});

// The message shows the line with its own line feed and then adds one: "1 2\n" ends in two, while
// a last line "1 2" without one ends in a single line feed. The refused line is not echoed, and
// nothing after it is read.
INSTANTIATE_TEST_SUITE_P(
    Unexpected, EventFile,
    testing::Values(
        LinesCase{"TwoFields", "1 2\n", "", "Unexpected line: 1 2\n\n"},
        LinesCase{"OneField", "5\n", "", "Unexpected line: 5\n\n"},
        LinesCase{"Words", "hello there\n", "", "Unexpected line: hello there\n\n"},
        LinesCase{"IndentedComment", "  # note\n", "", "Unexpected line:   # note\n\n"},
        LinesCase{"CommentMarkInsideLine", "1 # -\n", "", "Unexpected line: 1 # -\n\n"},
        LinesCase{"LineOfBlanks", "   \n", "", "Unexpected line:    \n\n"},
        LinesCase{"SignWithoutDigits", "+ 1 -\n", "", "Unexpected line: + 1 -\n\n"},
        LinesCase{"SpaceAfterSign", "1 - 5 -\n", "", "Unexpected line: 1 - 5 -\n\n"},
        LinesCase{"LastLineWithoutLineFeed", "1 2", "", "Unexpected line: 1 2\n"},
        LinesCase{"EarlierLinesStay", "# intro\n1 0 -\nbad\n2 0 -\n", "# intro\n   1        0 0 -\n",
                  "Unexpected line: bad\n\n"}),
    CaseName{});

// The engine's own refusals: the event is echoed first, then the engine's
// text is reported.
INSTANTIATE_TEST_SUITE_P(
    EngineRefuses, EventFile,
    testing::Values(
        LinesCase{"MissingAmplitude", "1 0 200+10\n", "   1        0 0 200+10\n",
                  "Invalid line: Bad binaural beat spec, expecting /<amp> at end\n"},
        LinesCase{"UnknownSpec", "1 0 wobble\n", "   1        0 0 wobble\n",
                  "Invalid line: Spec does not match any known voice type\n"},
        LinesCase{"SlideMarkerAlone", "4 100 ~\n", "   4      100 1 \n",
                  "Invalid line: Spec does not match any known voice type\n"},
        LinesCase{"LaterLinesNotRead", "1 0 -\n2 0 x\n3 0 -\n", "   1        0 0 -\n   2        0 0 x\n",
                  "Invalid line: Spec does not match any known voice type\n"}),
    CaseName{});

}  // namespace
}  // namespace player_test

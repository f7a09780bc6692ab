// Channels and times at and beyond the ends of the signed 32-bit range: the
// ends are accepted, anything past them is refused before the echo, never
// wrapped into some other value.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "lines_case.h"

namespace player_test {
namespace {

INSTANTIATE_TEST_SUITE_P(
    RangeEnds, EventFile,
    testing::Values(LinesCase{"LargestChannel", "2147483647 0 -\n", "2147483647        0 0 -\n", ""},
                    LinesCase{"SmallestChannel", "-2147483648 0 -\n", "-2147483648        0 0 -\n", ""},
                    // -48806446 x 44 = -2147483624; one less leaves the range.
                    LinesCase{"EarliestTime", "1 -48806446 -\n", "   1 -48806446 0 -\n", ""},
                    LinesCase{"ManyLeadingZeros", "0000000000001 00000000000002 -\n", "   1        2 0 -\n", ""}),
    CaseName{});

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, EventFile,
    testing::Values(
        LinesCase{"ChannelPastLargest", "2147483648 0 -\n", "", "Channel out of range: 2147483648 0 -\n\n"},
        LinesCase{"ChannelPastSmallest", "-2147483649 0 -\n", "", "Channel out of range: -2147483649 0 -\n\n"},
        LinesCase{"ChannelOfManyDigits", "99999999999999999999999 0 -\n", "",
                  "Channel out of range: 99999999999999999999999 0 -\n\n"},
        LinesCase{"TimeItselfTooLarge", "1 2147483648 -\n", "", "Time out of range: 1 2147483648 -\n\n"},
        // 48806247 x 44 fits, but the end time 200 ms after it does not.
        LinesCase{"EndTimePastLargest", "1 48806247 -\n", "", "Time out of range: 1 48806247 -\n\n"},
        // x 44 wraps to exactly -4 frames.
        LinesCase{"FrameTimeWouldWrap", "1 97612893 -\n", "", "Time out of range: 1 97612893 -\n\n"},
        LinesCase{"FrameTimeBelowSmallest", "1 -48806447 -\n", "", "Time out of range: 1 -48806447 -\n\n"},
        LinesCase{"TimeOfManyDigits", "1 -99999999999999999999 -\n", "",
                  "Time out of range: 1 -99999999999999999999 -\n\n"},
        LinesCase{"RefusedBeforeEcho", "1 0 -\n2 48806247 -\n3 0 -\n", "   1        0 0 -\n",
                  "Time out of range: 2 48806247 -\n\n"}),
    CaseName{});

// One channel's times, with the start at 0, must lie within 2^31 frames
// (48806446 ms and a fraction) of one another, or the engine would misorder
// them; other channels' times do not count against it.
INSTANTIATE_TEST_SUITE_P(
    ChannelSpan, EventFile,
    testing::Values(
        LinesCase{"LongestSpan", "1 -48806000 -\n1 446 -\n", "   1 -48806000 0 -\n   1      446 0 -\n", ""},
        LinesCase{"OneMillisecondTooLong", "1 -48806000 -\n1 447 -\n", "   1 -48806000 0 -\n   1      447 0 -\n",
                  "Events too far apart on channel 1: with the start at 0 they span more than 48806446 ms (about "
                  "13.5 hours), which one channel cannot hold: 1 447 -\n\n"},
        LinesCase{"FarBeforeTheStartAndLater",
                  "7 -48000000 200/10\n7 1000000 -\n", "   7 -48000000 0 200/10\n   7  1000000 0 -\n",
                  "Events too far apart on channel 7: with the start at 0 they span more than 48806446 ms (about "
                  "13.5 hours), which one channel cannot hold: 7 1000000 -\n\n"},
        LinesCase{"FarApartOnDifferentChannels", "1 -48806446 200/10\n2 1000 -\n",
                  "   1 -48806446 0 200/10\n   2     1000 0 -\n", ""}),
    CaseName{});

// The largest time of all is loaded; its sequence is then too long for a
// WAV header, which is refused before out.wav is touched.
TEST(NumberRange, LargestTimeLoadsButIsTooLongForWav) {
    Sandbox box;
    box.write("events.txt", "1 48806246 -\n");
    box.write("out.wav", "earlier");
    const RunResult r = box.run({"-W", "events.txt"}, guardedAgainstHugeFiles());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "   1 48806246 0 -\n");
    EXPECT_EQ(r.err, "Sequence too long for out.wav: 2147483624 frames, at most 1073741814\n");
    EXPECT_EQ(box.read("out.wav"), "earlier");
}

}  // namespace
}  // namespace player_test

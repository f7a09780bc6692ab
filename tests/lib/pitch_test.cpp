// Pitch notation: plain hertz, MIDI note numbers and note names.
#include <gtest/gtest.h>

#include <cmath>

#include "pitch.h"

namespace zoverar {
namespace {

// Runs parse_pitch over a table of texts it must accept and a list it must refuse. An accepted
// text has to give its frequency and a pointer just past the characters it took, so the table
// fixes where reading stops as well as what is read. A refused text has to give null and leave the
// caller's value alone. The last test compares two notations for exact equality.
struct PitchCase {
    const char* text;
    double hz;      // expected frequency, to 4 decimals
    int length;     // characters the pitch takes
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class PitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchTest, ReadsFrequencyAndLength) {
    double hz = -1;
    const char* end = parse_pitch(GetParam().text, &hz);
    // Stops here on null, because the length check below subtracts pointers into the same text.
    ASSERT_NE(end, nullptr);
    // Half a unit of the fourth decimal, which is the precision of the table.
    EXPECT_NEAR(hz, GetParam().hz, 0.00005);
    EXPECT_EQ(end - GetParam().text, GetParam().length);
}

// Marks and fractions count in semitones: A4^ and A4.5 are both 440 * 2^(0.5/12) = 452.8930, and
// A4.5e-1 is 440 * 2^(0.05/12) = 441.2726.
INSTANTIATE_TEST_SUITE_P(
    Notation, PitchTest,
    ::testing::Values(PitchCase{"A4", 440, 2}, PitchCase{"C4", 261.6256, 2}, PitchCase{"A#4", 466.1638, 3},
                      PitchCase{"Bb3", 233.0819, 3}, PitchCase{"Cb4", 246.9417, 3}, PitchCase{"E2", 82.4069, 2},
                      PitchCase{"A-1", 13.75, 3}, PitchCase{"C-1", 8.1758, 3}, PitchCase{"m0", 8.1758, 2},
                      PitchCase{"m69", 440, 3}, PitchCase{"m127", 12543.8540, 4}, PitchCase{"G9", 12543.8540, 2},
                      PitchCase{"A4^", 452.8930, 3}, PitchCase{"A4.5", 452.8930, 4},
                      PitchCase{"m69.5", 452.8930, 5}, PitchCase{"A4v", 427.4741, 3},
                      PitchCase{"m69.25", 446.3999, 6}, PitchCase{"A4.5e-1", 441.2726, 7},
                      // Plain numbers win wherever one can be read.
                      PitchCase{"440", 440, 3}, PitchCase{"1e3", 1000, 3}, PitchCase{"4A", 4, 1},
                      PitchCase{"-440", -440, 4}, PitchCase{".5", 0.5, 2}, PitchCase{" 440", 440, 4},
                      // White space and signs before an octave or MIDI number.
                      PitchCase{"A 4", 440, 3}, PitchCase{"A+4", 440, 3}, PitchCase{"m -12", 4.0879, 5},
                      // One mark at most; what follows is the caller's.
                      PitchCase{"A4^x", 452.8930, 3}, PitchCase{"A4.5^", 452.8930, 4},
                      PitchCase{"A4^^", 452.8930, 3}));

class NoPitchTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NoPitchTest, IsNoMatch) {
    double hz = -1;
    EXPECT_EQ(parse_pitch(GetParam(), &hz), nullptr);
    EXPECT_EQ(hz, -1) << "nothing may be stored without a match";
}

// A dot after the octave must bring digits, or the whole text fails instead of ending after A4.
// Leading white space is taken before a plain number, as in " 440", but not before a note or m.
INSTANTIATE_TEST_SUITE_P(Notation, NoPitchTest,
                         ::testing::Values("", " ", "a4", "c4", "H4", "A", "A#", "m", "mx", "A4.", "A4.x",
                                           "A#b4", "-A4", ".x", " A4", " m69", "inf", "nan"));

TEST(Pitch, NoteNameAndMidiNumberAgreeExactly) {
    double note = 0, midi = 0;
    ASSERT_NE(parse_pitch("A4", &note), nullptr);
    ASSERT_NE(parse_pitch("m69", &midi), nullptr);
    EXPECT_EQ(note, midi);
    EXPECT_EQ(note, 440.0);
}

}  // namespace
}  // namespace zoverar

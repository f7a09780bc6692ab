// Session files as editors save them: after a UTF-8 byte-order mark, or in
// UTF-16 with its mark, little- or big-endian, a file reads exactly as its
// plain UTF-8 twin, from a file or from standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"
#include "wav_expect.h"

namespace player_test {
namespace {

// With CR LF line ends, a comment beyond ASCII ("é", and "𝄞", which UTF-16
// writes as a surrogate pair) and a slide.
const std::string plainTwin = "# s\xc3\xa9" "ance \xf0\x9d\x84\x9e\r\n1 0 ~200+10/30\r\n\r\n2 150 A4-4/20\r\n1 900 -";

// The text in UTF-16 of the given byte order, behind its mark. Only what the
// twin holds is handled: one- to three-byte UTF-8 and four-byte sequences.
std::string utf16(const std::string& utf8, bool little) {
    std::vector<uint32_t> units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t c = length == 1 ? b : b & (0x3Fu >> (length - 1));
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += static_cast<std::size_t>(length);
        if (c >= 0x10000) {
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
    for (const uint32_t u : units) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    std::string file;
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class EditorText : public testing::TestWithParam<EncodingCase> {};

TEST_P(EditorText, ReadsAsItsPlainTwin) {
    Sandbox box;
    box.write("twin.txt", plainTwin);
    const RunResult plain = box.run({"-W", "-o", "twin.wav", "twin.txt"});
    ASSERT_EQ(plain.status, 0) << plain.err;

    box.write("s.txt", GetParam().file);
    const RunResult fromFile = box.run({"-W", "s.txt"});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.err, "");
    EXPECT_EQ(fromFile.out, plain.out);
    EXPECT_EQ(firstDifference(box.read("out.wav"), box.read("twin.wav")), "");

    RunOptions input;
    input.stdinPath = (box.work() / "s.txt").string();
    const RunResult fromInput = box.run({"-W", "-o", "in.wav", "-"}, input);
    EXPECT_EQ(fromInput.status, 0);
    EXPECT_EQ(fromInput.out, plain.out);
    EXPECT_EQ(firstDifference(box.read("in.wav"), box.read("twin.wav")), "");
}

INSTANTIATE_TEST_SUITE_P(Player, EditorText,
                         testing::Values(EncodingCase{"Utf8WithMark", "\xef\xbb\xbf" + plainTwin},
                                         EncodingCase{"Utf16LittleEndian", utf16(plainTwin, true)},
                                         EncodingCase{"Utf16BigEndian", utf16(plainTwin, false)}),
                         CaseName{});

struct MessageCase {
    const char* name;
    std::string file;
    std::string out;
    std::string err;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class EditorTextLines : public testing::TestWithParam<MessageCase> {};

// A line that ends the run is named as its UTF-8 twin reads; a broken
// UTF-16 unit reads as U+FFFD; a mark anywhere but at the start is text.
TEST_P(EditorTextLines, ReadAsUtf8) {
    const MessageCase& c = GetParam();
    Sandbox box;
    box.write("s.txt", c.file);
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
}

const std::string replacementChar = "\xef\xbf\xbd";

INSTANTIATE_TEST_SUITE_P(
    Player, EditorTextLines,
    testing::Values(
        MessageCase{"UnexpectedLineInUtf16", utf16("1 0 200/10\nhello\n", true), "   1        0 0 200/10\n",
                    "Unexpected line: hello\n\n"},
        MessageCase{"UnexpectedLineAfterUtf8Mark", "\xef\xbb\xbf" "1 0\n", "", "Unexpected line: 1 0\n\n"},
        // A lead surrogate followed by a letter, and a trail surrogate alone.
        MessageCase{"BrokenSurrogates", std::string("\xff\xfe#\0\x00\xd8x\0\x00\xdc\n\0", 12),
                    "#" + replacementChar + "x" + replacementChar + "\n", ""},
        MessageCase{"HalfAUnitAtTheEnd", std::string("\xfe\xff\0#\0a\0", 7), "#a" + replacementChar, ""},
        MessageCase{"MarkLaterIsText", "# a\n\xef\xbb\xbf# b\n", "# a\n", "Unexpected line: \xef\xbb\xbf# b\n\n"},
        MessageCase{"EmptyAfterTheMark", "\xff\xfe", "", ""}),
    CaseName{});

}  // namespace
}  // namespace player_test

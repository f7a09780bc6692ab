// The spec scanner: what each format matches, what it stores, where it
// leaves the cursor, and the fatal format faults.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exit_expect.h"
#include "scanner.h"

namespace zoverar {
namespace {

// What a call did: its result, where it left `pos` and `item` (as offsets
// into the text) and every destination's value afterwards, in format order.
struct outcome {
    int matched;
    std::ptrdiff_t pos;
    std::ptrdiff_t item;
    std::string stored;
};

bool operator==(const outcome& a, const outcome& b) {
    return a.matched == b.matched && a.pos == b.pos && a.item == b.item && a.stored == b.stored;
}

void PrintTo(const outcome& o, std::ostream* os) {
    *os << "{matched " << o.matched << ", pos " << o.pos << ", item " << o.item << ", stored \"" << o.stored
        << "\"}";
}

// Runs `format` on `text` with one fresh destination per slot the format's
// conversions take, each holding a sentinel that prints as "?".
outcome scan(const char* format, const char* text) {
    std::vector<parse_dest> dests;
    std::vector<double> numbers(16, -999.0);
    std::vector<int32_t> integers(16, -999);
    std::vector<char*> copies(16, nullptr);
    std::vector<const char*> positions(16, nullptr);
    std::size_t n = 0, i = 0, c = 0, p = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') continue;
        parse_kind kind{};
        int count = 0;
        if (!conversion_dests(*++f, &kind, &count)) break;
        for (int k = 0; k < count; ++k) {
            switch (kind) {
                case parse_kind::number: dests.push_back(to_dest(&numbers[n++])); break;
                case parse_kind::integer: dests.push_back(to_dest(&integers[i++])); break;
                case parse_kind::owned_text: dests.push_back(to_dest(&copies[c++])); break;
                case parse_kind::position: dests.push_back(to_dest(&positions[p++])); break;
            }
        }
    }
    parse_cursor cursor{text, text, text};
    outcome result{parse_dests(&cursor, format, dests), cursor.pos - text, cursor.item - text, ""};
    n = i = c = p = 0;
    for (const parse_dest& d : dests) {
        char value[64] = "?";
        switch (d.kind) {
            case parse_kind::number:
                if (numbers[n] != -999.0) std::snprintf(value, sizeof value, "%.10g", numbers[n]);
                ++n;
                break;
            case parse_kind::integer:
                if (integers[i] != -999) std::snprintf(value, sizeof value, "%d", integers[i]);
                ++i;
                break;
            case parse_kind::owned_text:
                if (copies[c] != nullptr) std::snprintf(value, sizeof value, "'%s'", copies[c]);
                std::free(copies[c++]);
                break;
            case parse_kind::position:
                if (positions[p] != nullptr) std::snprintf(value, sizeof value, "@%td", positions[p] - text);
                ++p;
                break;
        }
        if (!result.stored.empty()) result.stored += ' ';
        result.stored += value;
    }
    return result;
}

struct ScanCase {
    const char* format;
    const char* text;
    outcome expected;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << "format \"" << c.format << "\" on \"" << c.text << "\""; }

class ScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTest, MatchesStoresAndMovesTheCursor) {
    EXPECT_EQ(scan(GetParam().format, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ScannerTest,
    ::testing::Values(
        // The empty format matches anything and only passes leading white space.
        ScanCase{"", "", {1, 0, 0, ""}}, ScanCase{"", "  abc", {1, 2, 2, ""}},
        // End of text: leading white space is skipped before the walk, but
        // no conversion skips it afterwards.
        ScanCase{"%E", "   ", {1, 3, 3, ""}}, ScanCase{"%d%E", "1 ", {0, 0, 0, "?"}},
        ScanCase{"-%E", " -", {1, 2, 1, ""}}, ScanCase{"-%E", "-x", {0, 0, 0, ""}},
        // Pitches and numbers.
        ScanCase{"%F", "440/1", {1, 3, 0, "440"}}, ScanCase{"/%f%E", "/1", {1, 2, 0, "1"}},
        ScanCase{"%F", "A4^x", {1, 3, 0, "452.8929841"}}, ScanCase{"%F", "x", {0, 0, 0, "?"}},
        ScanCase{"%f", " -1.5e2x", {1, 7, 1, "-150"}}, ScanCase{"%f", "1e", {1, 1, 0, "1"}},
        ScanCase{"%f", "0x10", {1, 1, 0, "0"}}, ScanCase{"%f", "inf", {0, 0, 0, "?"}},
        ScanCase{"%f", "1e999", {1, 5, 0, "inf"}}, ScanCase{"%f", "-1e-999", {1, 7, 0, "-0"}},
        ScanCase{"%f", "+.", {0, 0, 0, "?"}},
        // A failed call stops past leading white space and stores nothing.
        ScanCase{"%S%f", "  /1", {0, 2, 2, "? ?"}}, ScanCase{"%S%f", "+x", {0, 0, 0, "? ?"}},
        ScanCase{"%S%f", "- 2", {1, 3, 0, "-1 2"}},
        // White space in the format demands a break in the text.
        ScanCase{"%d %d", "1 2", {1, 3, 0, "1 2"}}, ScanCase{"%d %d", "1   2", {1, 5, 0, "1 2"}},
        ScanCase{"%d %d", "1x2", {0, 0, 0, "? ?"}}, ScanCase{"%d %d", "1,2", {0, 0, 0, "? ?"}},
        ScanCase{" %d", "5", {0, 0, 0, "?"}}, ScanCase{" %d", "  ", {0, 2, 2, "?"}},
        // Separators: white space before them is skipped, after them only
        // by a conversion that skips it itself.
        ScanCase{"%d,%d", "1,2", {1, 3, 0, "1 2"}}, ScanCase{"%d,%d", "1 ,2", {1, 4, 0, "1 2"}},
        ScanCase{"%d,%d", "1, 2", {1, 4, 0, "1 2"}}, ScanCase{"%T,%T", "a ,b", {1, 4, 0, "'a' 'b'"}},
        ScanCase{"%T,%T", "a, b", {0, 0, 0, "? ?"}}, ScanCase{"%d;%d", "1,2", {0, 0, 0, "? ?"}},
        ScanCase{"%d, %d", "1,2", {1, 3, 0, "1 2"}},
        // Integers saturate at the 32-bit limits.
        ScanCase{"%x", "ff", {1, 2, 0, "255"}}, ScanCase{"%x", "0x1F", {1, 4, 0, "31"}},
        ScanCase{"%x", "FFFFFFFF", {1, 8, 0, "2147483647"}}, ScanCase{"%x", "0xg", {1, 1, 0, "0"}},
        ScanCase{"%d", "-2147483649", {1, 11, 0, "-2147483648"}},
        ScanCase{"%d", "99999999999999999999", {1, 20, 0, "2147483647"}},
        ScanCase{"%d", "+", {0, 0, 0, "?"}},
        // Tokens and the rest of an entry.
        ScanCase{"%R", ",x", {1, 0, 0, "''"}}, ScanCase{"%T", ",x", {0, 0, 0, "?"}},
        ScanCase{"%R,%T", "a b,c", {1, 5, 0, "'a b' 'c'"}}, ScanCase{"%t", "ab cd", {1, 2, 0, "@0 @2"}},
        ScanCase{"%r", "ab cd;e", {1, 5, 0, "@0 @5"}},
        // Identifiers.
        ScanCase{"%I", "_a1 b", {1, 3, 0, "'_a1'"}}, ScanCase{"%I", "1a", {0, 0, 0, "?"}},
        ScanCase{"%i", "_a1 b", {1, 3, 0, "@0 @3"}}, ScanCase{"%i", "1a", {0, 0, 0, "? ?"}},
        // Quoted strings: no escapes; the other quote is an ordinary character.
        ScanCase{"%Q", "'it''s'", {1, 4, 0, "'it'"}}, ScanCase{"%Q", "\"it's\"", {1, 6, 0, "'it's'"}},
        ScanCase{"%Q", "'abc", {0, 0, 0, "?"}}, ScanCase{"%q", "''", {1, 2, 0, "@1 @1"}},
        ScanCase{"%Q%E", "' a;b '", {1, 7, 0, "' a;b '"}},
        // Literals: case counts, the end of text matches none, and a
        // conversion's destinations are taken in format order.
        ScanCase{"x%d", "X1", {0, 0, 0, "?"}}, ScanCase{"ab", "a", {0, 0, 0, ""}},
        ScanCase{"%t%d", "ab 7", {1, 4, 0, "@0 @2 7"}}));

TEST(Scanner, FollowingCallsContinueWhereTheLastMatchEnded) {
    const char* text = "440 /1";
    parse_cursor cursor{text, text, text};
    double hz = 0, amp = 0;
    ASSERT_EQ(parse(&cursor, "%F", &hz), 1);
    ASSERT_EQ(parse(&cursor, "/%f%E", &amp), 1);
    EXPECT_EQ(hz, 440);
    EXPECT_EQ(amp, 1);
    EXPECT_EQ(cursor.item, text + 4);
    EXPECT_EQ(cursor.pos, text + 6);
}

TEST(Scanner, OwnedCopyReplacesAndFreesTheOldOne) {
    const char* text = "abc def";
    parse_cursor cursor{text, text, text};
    char* word = nullptr;
    ASSERT_EQ(parse(&cursor, "%T", &word), 1);
    ASSERT_EQ(parse(&cursor, "%T", &word), 1);  // the sanitizer build catches a leak here
    EXPECT_STREQ(word, "def");
    std::free(word);
}

TEST(ScannerDeathTest, UnknownConversionIsFatalOnlyWhenReached) {
    const auto run = [](const char* format, const char* text) {
        parse_cursor cursor{text, text, text};
        return parse(&cursor, runtime_format{format});
    };
    EXPECT_EQ(run("x%Z", "y"), 0);
    EXPECT_EXIT_WHERE_SUPPORTED(run("x%Z", "x"), ::testing::ExitedWithCode(1), "^Bad format in parse\\(\\): unknown sequence %Z\n$");
    EXPECT_EXIT_WHERE_SUPPORTED(run("%%", ""), ::testing::ExitedWithCode(1), "^Bad format in parse\\(\\): unknown sequence %%\n$");
    EXPECT_EXIT_WHERE_SUPPORTED(run("%", ""), ::testing::ExitedWithCode(1), "^Bad format in parse\\(\\): unknown sequence %\n$");
}

TEST(ScannerDeathTest, RunTimeFormatWithWrongDestinationsIsFatal) {
    const char* text = "12";
    parse_cursor cursor{text, text, text};
    double number = 0;
    EXPECT_EXIT_WHERE_SUPPORTED(parse(&cursor, runtime_format{"%d"}, &number), ::testing::ExitedWithCode(1),
                                "^Bad destinations in parse\\(\\) for format \"%d\"\n$");
}

}  // namespace
}  // namespace zoverar

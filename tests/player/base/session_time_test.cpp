// The player's clock texts and its reading of whole numbers, in-process:
// the edges where a sign, an hour or a saturated value could go wrong.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "integer_reader.h"
#include "session_time.h"

namespace {

using player::ClockForm;

struct ClockCase {
    bool negative;
    int64_t units;
    ClockForm form;
    const char* text;
};

TEST(SessionTime, OneFormatterForEveryReading) {
    const ClockCase cases[] = {
        {false, 0, {}, "0:00"},
        {false, 59, {}, "0:59"},
        {false, 3599, {}, "59:59"},
        {false, 3600, {}, "60:00"},  // hours only when asked for
        {false, 3600, {.hours = true}, "1:00:00"},
        {false, 307, {.minuteDigits = 2}, "05:07"},
        {false, 6000, {.minuteDigits = 2}, "100:00"},
        {true, 5, {.decimals = 1}, "-0:00.5"},
        {false, 36000, {.decimals = 1, .hours = true}, "1:00:00.0"},
        {false, 1, {.decimals = 3}, "0:00.001"},
        {true, 3723004, {.decimals = 3, .hours = true}, "-1:02:03.004"},
    };
    for (const ClockCase& c : cases) EXPECT_EQ(player::formatClock(c.negative, c.units, c.form), c.text) << c.text;
}

TEST(SessionTime, FrameTimesAsTheyRead) {
    constexpr int32_t hourOfFileMs = 3600 * 1000 * player::framesPerMillisecond;
    // The real clock rounds to the nearest millisecond; the file's clock
    // counts whole milliseconds of 44 frames; "-" only for a time that
    // reads as below zero.
    EXPECT_EQ(player::clockText(0, player::framesPerSecond), "0:00:00.000");
    EXPECT_EQ(player::clockText(22, player::framesPerSecond), "0:00:00.000");
    EXPECT_EQ(player::clockText(23, player::framesPerSecond), "0:00:00.001");
    EXPECT_EQ(player::clockText(-22, player::framesPerSecond), "0:00:00.000");
    EXPECT_EQ(player::clockText(-23, player::framesPerSecond), "-0:00:00.001");
    EXPECT_EQ(player::fileClockText(43), "0:00.000");
    EXPECT_EQ(player::fileClockText(-43), "0:00.000");
    EXPECT_EQ(player::fileClockText(-44), "-0:00.001");
    EXPECT_EQ(player::fileClockText(hourOfFileMs - 44), "59:59.999");
    EXPECT_EQ(player::fileClockText(hourOfFileMs), "1:00:00.000");
    EXPECT_EQ(player::fileClockText(std::numeric_limits<int32_t>::min()), "-13:33:26.446");
    EXPECT_EQ(player::fileMillisecondsText(21), "0");
    EXPECT_EQ(player::fileMillisecondsText(22), "1");
    EXPECT_EQ(player::fileMillisecondsText(-22), "-1");
    EXPECT_EQ(player::fileMillisecondsText(-21), "0");
}

TEST(SessionTime, WrappingComparison) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    EXPECT_TRUE(player::isEarlier(-1, 0));
    EXPECT_FALSE(player::isEarlier(0, 0));
    // Across the top of the range the clock goes on from the bottom.
    EXPECT_TRUE(player::isEarlier(top, bottom));
    EXPECT_EQ(player::framesFrom(top, bottom), 1);
    EXPECT_EQ(player::framesFrom(bottom, top), -1);
}

struct IntegerCase {
    const char* text;
    bool found;
    int64_t value;
    std::size_t used;  // the characters read
};

TEST(IntegerReader, ReadsAsPercentDAndSaturates) {
    constexpr int64_t beyond = int64_t{std::numeric_limits<int32_t>::max()} + 2;
    const IntegerCase cases[] = {
        {"42 rest", true, 42, 2},
        {" \t\v\f\r\n-7x", true, -7, 8},
        {"+0", true, 0, 2},
        {"2147483647", true, 2147483647, 10},
        {"-2147483648", true, -2147483648LL, 11},
        {"2147483648", true, 2147483648LL, 10},
        {"99999999999999999999999", true, beyond, 23},
        {"-99999999999999999999999", true, -beyond, 24},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {"+ 1", false, 0, 0},
        {"x1", false, 0, 0},
        // No-break space is not white space, whatever the locale says.
        {"\xA0" "1", false, 0, 0},
    };
    for (const IntegerCase& c : cases) {
        const char* p = c.text;
        const player::Integer n = player::readInteger(p);
        EXPECT_EQ(n.found, c.found) << c.text;
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(p - c.text), c.used) << c.text;
    }
}

// White space is the "C" locale's under any locale the player runs in.
TEST(IntegerReader, WhiteSpaceIsTheSameUnderAnyLocale) {
    const char* const wanted[] = {"C.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-1", ""};
    for (const char* name : wanted) {
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        for (int c = 0; c < 256; ++c) {
            const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
            EXPECT_EQ(player::isWhite(static_cast<char>(c)), white) << name << " " << c;
        }
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace

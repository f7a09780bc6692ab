// Decimals in session texts read to the same doubles on every build, whichever
// exact reader the build rests on: the table holds on each, and where a build
// has both readers a seeded sweep holds them to the same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "number_read.h"

namespace zoverar {
namespace {

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

struct decimal_case {
    const char* text;
    double value;
    int length;  // characters read, -1 for none
};

constexpr double inf = std::numeric_limits<double>::infinity();

const decimal_case decimal_cases[] = {
    {"0.1", 0x1.999999999999ap-4, 3},
    {"  -2.5e3x", -2500.0, 8},
    {"+.5", 0.5, 3},
    {"5.", 5.0, 2},
    {"1e", 1.0, 1},
    {"1e+", 1.0, 1},
    {"7E-1", 0x1.6666666666666p-1, 4},
    // Halfway between two doubles, and just past it, in a long mantissa.
    {"9007199254740993", 9007199254740992.0, 16},
    {"9007199254740993000000000000000000000001e-24", 9007199254740994.0, 44},
    {"1.7976931348623157e308", 0x1.fffffffffffffp+1023, 22},
    {"1.797693134862315808e308", inf, 24},
    {"-1e400", -inf, 6},
    {"4.9e-324", 0x0.0000000000001p-1022, 8},
    {"1e-310", 0x0.012688b70e62bp-1022, 6},
    {"2e-324", 0.0, 6},
    {"0e999999999999", 0.0, 14},
    {"0.000e-99999999999", 0.0, 18},
    {"100000e-99999999999", 0.0, 19},
    {"0.0001e99999999999", inf, 18},
    {".", 0.0, -1},
    {"e5", 0.0, -1},
    {"inf", 0.0, -1},
    {"0x10", 0.0, 1},
};

TEST(DecimalRead, ReadsTheNearestDoubleAndStopsAfterTheNumber) {
    for (const decimal_case& c : decimal_cases) {
        SCOPED_TRACE(c.text);
        double value = -7.0;
        const char* end = read_decimal(c.text, &value);
        if (c.length < 0) {
            EXPECT_EQ(end, nullptr);
            continue;
        }
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end - c.text, c.length);
        EXPECT_EQ(bits(value), bits(c.value)) << value << " against " << c.value;
    }
}

#if ZOVERAR_DECIMALS_STANDARD && ZOVERAR_DECIMALS_FAST_FLOAT

// One reader's verdict on a text: in range, and the bits when it is.
std::pair<bool, uint64_t> verdict(bool (*reader)(const char*, const char*, double*), const std::string& text) {
    double value = 0;
    const bool in_range = reader(text.data(), text.data() + text.size(), &value);
    return {in_range, in_range ? bits(value) : 0};
}

TEST(DecimalRead, BothReadersAgreeOnEdgesAndASeededSweep) {
    for (const decimal_case& c : decimal_cases) {
        std::string text(c.text);
        const size_t start = text.find_first_not_of(" +-");
        if (c.length < 0 || start == std::string::npos) continue;
        text = text.substr(start, static_cast<size_t>(c.length) - start);
        EXPECT_EQ(verdict(decimal_magnitude_standard, text), verdict(decimal_magnitude_fast_float, text)) << text;
    }
    // Mantissas up to 40 digits, the point anywhere, exponents across and
    // beyond double's range.
    std::mt19937_64 random(20261229);
    const auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const unsigned digits = 1 + below(40);
        const unsigned point = below(digits + 2);
        for (unsigned d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + (below(4) == 0 ? 0 : below(10)));
        }
        if (below(3) != 0) {
            text += below(2) ? 'e' : 'E';
            if (below(2)) text += below(2) ? '-' : '+';
            text += std::to_string(below(4) == 0 ? below(100000) : below(700));
        }
        ASSERT_EQ(verdict(decimal_magnitude_standard, text), verdict(decimal_magnitude_fast_float, text)) << text;
    }
}

#endif

}  // namespace
}  // namespace zoverar

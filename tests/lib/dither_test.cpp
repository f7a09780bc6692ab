// The dither: its sequence, one sum's reduction with it, and its jump over
// any number of frames against stepping. (The reductions' variants are
// compared in loop_variants_test.cpp, and the sequence a fresh process
// starts with in dither_start_test.cpp.)
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dither.h"

namespace zoverar {
namespace {

// The reduction of one mix sum with the first dither value of a process.
struct DitherCase {
    int32_t sum;
    int16_t sample;
};

class DitherSampleTest : public ::testing::TestWithParam<DitherCase> {};

TEST_P(DitherSampleTest, FirstDitherValueRoundsAsExpected) {
    const uint16_t first = dither_next(0);
    ASSERT_EQ(first, 62303);
    EXPECT_EQ(dither_sample(GetParam().sum, first), GetParam().sample);
}

INSTANTIATE_TEST_SUITE_P(Sums, DitherSampleTest,
                         ::testing::Values(DitherCase{3233, 1}, DitherCase{3232, 0}, DitherCase{0, 0},
                                           DitherCase{-1, 0}, DitherCase{-65536, -1},
                                           DitherCase{2147483647, -32768},  // wraps, no saturation
                                           DitherCase{2146955265, 32760}, DitherCase{-2146955265, -32759}));

TEST(DitherSequence, RunsThroughAllStatesFromZero) {
    const std::vector<uint16_t> expected = {62303, 10546, 63209, 21300, 58627, 50822};
    uint16_t d = 0;
    for (uint16_t value : expected) {
        d = dither_next(d);
        EXPECT_EQ(d, value);
    }
    std::vector<bool> seen(65536);
    d = 0;
    for (int i = 0; i < 65536; ++i) {
        d = dither_next(d);
        ASSERT_FALSE(seen[d]) << "state repeated after " << i << " steps";
        seen[d] = true;
    }
}

// The dither, stepped one frame at a time.
uint16_t dither_stepped(uint16_t d, uint32_t steps) {
    for (uint32_t i = 0; i < steps; ++i) d = dither_next(d);
    return d;
}

TEST(DitherJump, MatchesSteppingFromAnyState) {
    for (uint32_t from : {0u, 1u, 62303u, 65535u, 12345u})
        for (uint32_t steps : {0u, 1u, 2u, 3u, 4095u, 4096u, 65535u, 65536u, 65537u, 1000003u}) {
            const auto d = static_cast<uint16_t>(from);
            EXPECT_EQ(dither_jump(d, steps), dither_stepped(d, steps)) << from << " + " << steps;
        }
}

TEST(DitherJump, FullPeriodReturnsAndLargeCountsReduce) {
    // The recurrence passes all 65536 states: a jump by any multiple of the
    // period lands where it started, and the count matters only modulo it.
    EXPECT_EQ(dither_jump(777, 65536u * 65535u), 777);
    EXPECT_EQ(dither_jump(777, 4294967295u), dither_stepped(777, 65535));
}

}  // namespace
}  // namespace zoverar

// The engine context, the shared sine table and the fatal error routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <limits>
#include <vector>

#include "context.h"
#include "error.h"
#include "exit_expect.h"
#include "recording_voice.h"
#include "sine_table.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

TEST(SineTable, ReferenceEntriesAndWholeTableChecksum) {
    // Creating a context builds the table, which outlives that context, so it can be read after
    // tono_term.
    tono_term(tono_init(44100));
    const struct {
        int index;
        int32_t value;
    } entries[] = {{0, 0}, {1, 804}, {18, 14475}, {19, 15279}, {20, 16082}, {1024, 524287},
                   {2048, 0}, {3072, -524287}, {4095, -804}, {4096, 0}};
    // The last entry, 4096, repeats entry 0, so interpolating from 4095 has a next value to read.
    for (const auto& e : entries) EXPECT_EQ(sin_table[e.index], e.value) << "entry " << e.index;

    // Every entry counts: a library whose sine rounds differently anywhere
    // would render different samples.
    uint32_t hash = 2166136261u;
    // Each step, xor and then multiplication by an odd number modulo 2^32, is reversible, so a
    // change in any single entry must change the final hash.
    for (int32_t entry : sin_table) hash = (hash ^ static_cast<uint32_t>(entry)) * 16777619u;
    EXPECT_EQ(hash, 3534462249u) << "table checksum";
}

TEST(SineTable, SecondContextLeavesTheTableAlone) {
    tono_term(tono_init(44100));
    const int32_t entry = sin_table[5];
    sin_table[5] = 12345;  // would be overwritten by a rebuild
    tono_term(tono_init(48000));
    EXPECT_EQ(sin_table[5], 12345);
    // The table is shared by the whole process, so the true entry goes back for the tests that run
    // after this one.
    sin_table[5] = entry;
}

// With 9 fraction bits the largest fraction is 511, and 804 * 4095 * 511 = 1682406180 stays below
// 2^31. With 8 bits it is 255, which lets a step of 2000 through: 2088450000.
TEST(SineTable, CheckGuardsTheInterpolationProducts) {
    EXPECT_TRUE(sin_table_fits(804, 9));
    EXPECT_FALSE(sin_table_fits(2000, 9));  // 2000 * 4095 * 511 passes 2^31
    EXPECT_TRUE(sin_table_fits(2000, 8));
}

// The packed table holds every entry and its difference to the next, so
// that a reading from it is the plain table's reading.
TEST(SineTable, PackedTableHoldsEveryEntryAndItsDifference) {
    tono_term(tono_init(44100));
    for (int i = 0; i < ST_SIZE; ++i) {
        const int32_t word = sin_table_packed[i];
        ASSERT_EQ(packed_entry(word), sin_table[i]) << "entry " << i;
        ASSERT_EQ(packed_difference(word), sin_table[i + 1] - sin_table[i]) << "difference at " << i;
    }
}

// An entry has a signed 20-bit range, -524288 to 524287, and a difference a signed 12-bit one,
// -2048 to 2047; together they fill the 32-bit word. The cases sit on each limit and one past it.
TEST(SineTable, PackingTakesOnlyValuesThatFitTheirFields) {
    // A table of ST_SIZE + 1 entries that holds `first` up to entry 100 and
    // `second` from entry 101 on: one difference, two entry values.
    struct pair_case {
        const char* what;
        int32_t first, second;
        bool fits;
    };
    const pair_case cases[] = {
        {"the largest differences", 0, 2047, true},
        {"the smallest differences", 0, -2048, true},
        {"a difference one above the field", 0, 2048, false},
        {"a difference one below the field", 0, -2049, false},
        {"the largest entries", 524287, 524287, true},
        {"the smallest entries", -524288, -524288, true},
        {"an entry one above the field", 524288, 524288, false},
        {"an entry one below the field", -524289, -524289, false},
    };
    // One entry more than the packed table, because the last word needs the difference to the
    // entry after it.
    std::vector<int32_t> table(ST_SIZE + 1);
    std::vector<int32_t> packed(ST_SIZE);
    for (const pair_case& c : cases) {
        std::fill(table.begin(), table.begin() + 101, c.first);
        std::fill(table.begin() + 101, table.end(), c.second);
        EXPECT_EQ(sin_table_pack(table.data(), packed.data()), c.fits) << c.what;
        // packed is reused from case to case, so after a refusal its words say nothing about this
        // table.
        if (!c.fits) continue;
        // Only index 100 has a nonzero difference when the two values differ; its neighbours check
        // that it does not spill into the words beside it.
        for (int i = 99; i <= 101; ++i) {
            EXPECT_EQ(packed_entry(packed[i]), table[i]) << c.what << ", entry " << i;
            EXPECT_EQ(packed_difference(packed[i]), table[i + 1] - table[i]) << c.what << ", difference at " << i;
        }
    }
}

TEST(SineTableDeathTest, FailedCheckNamesTheLargestUsableWidth) {
    // Two entries make one step of 2000, which is too steep for 9 bits but passes with 8, hence
    // the 8 in the message.
    const int32_t steep[2] = {0, 2000};
    EXPECT_EXIT_WHERE_SUPPORTED(sin_table_check(steep, 9), ::testing::ExitedWithCode(1),
                                "^sine table calculations will overflow: increase ST_INDEX_BITS or decrease ST_INTERP_BITS\n"
                                "maximum ST_INTERP_BITS == 8\nABORT\n$");
}

TEST(Context, NewContextAtTheStandardRate) {
    tono_ctx* ctx = tono_init(44100);
    EXPECT_EQ(ctx->genbuf_len, 4096);
    EXPECT_EQ(tono_now(ctx), 0);
    EXPECT_EQ(ctx->channels, nullptr);
    // The buffer holds two values per frame, left and right, hence twice genbuf_len.
    for (int32_t i = 0; i < 2 * ctx->genbuf_len; ++i) ASSERT_EQ(ctx->genbuf[i], 0);
    EXPECT_EQ(tono_rate(ctx), 44100.0);
    // The interface's text, whatever the package's release.
    EXPECT_STREQ(tono_version(), "2.0.1");
    tono_term(ctx);
}

TEST(Context, RateIsReturnedExactly) {
    tono_ctx* ctx = tono_init(44100.123456789);
    // Exact equality on purpose: a rate kept in a float, or rounded, would fail here.
    EXPECT_EQ(tono_rate(ctx), 44100.123456789);
    tono_term(ctx);
}

// A tenth of 44100 is 4410, giving 4096. The pairs 19.99 and 20, and 40959.9 and 40960, straddle a
// power of two. Calling genbuf_length directly spares allocating the huge buffer of the last case.
TEST(Context, MixBufferLengthIsTheLargestPowerOfTwoNotAboveATenth) {
    const struct {
        double rate;
        int32_t length;
    } cases[] = {{44100, 4096}, {48000, 4096}, {22050, 2048}, {96000, 8192}, {8000, 512},
                 {10, 1},       {19.99, 1},    {20, 2},       {40960, 4096}, {40959.9, 2048},
                 {2147483647, 134217728}};
    for (const auto& c : cases) EXPECT_EQ(genbuf_length(c.rate), c.length) << "rate " << c.rate;
}

TEST(Context, TermReleasesEveryVoiceOfEveryChannelOnce) {
    tono_ctx* ctx = tono_init(44100);
    add_channel(ctx, 1, {make_recording_voice(1, 0), make_recording_voice(2, 10), make_recording_voice(3, 20)});
    add_channel(ctx, 2, {make_recording_voice(4, 0)});
    add_channel(ctx, 3, {});
    int32_t mix[2 * 15];
    // Voice 2 starts at frame 10, so 15 frames carry channel 1 past voice 1.
    tono_gen32(ctx, mix, 15);  // voice 1 now played, but still held
    // Drops the calls logged while rendering, leaving only those made by tono_term.
    recorded_calls().clear();
    tono_term(ctx);
    // Comparing the whole log catches a voice released twice as well as one forgotten. It also
    // fixes the order: channel 2 before channel 1, and within a channel by time.
    EXPECT_EQ(recorded_calls(), (call_log{"term 4", "term 1", "term 2", "term 3"}));
}

class ContextDeathTest : public ::testing::TestWithParam<double> {};

TEST_P(ContextDeathTest, UnusableRateIsFatalAndNamed) {
    EXPECT_EXIT_WHERE_SUPPORTED(tono_init(GetParam()), ::testing::ExitedWithCode(1),
                                "^Bad sample rate .*: expected 10 to 2147483647 frames per second\n$");
}

// 9.99 and 2147483648 lie just outside the accepted range. NaN compares false with everything, so
// a check that only asks whether the rate is too low or too high would let it in.
INSTANTIATE_TEST_SUITE_P(Rates, ContextDeathTest,
                         ::testing::Values(9.99, 0.0, -44100.0, 2147483648.0, 1e12, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity()));

// The caller's text has no newline; the pattern, anchored at both ends, requires the routine to
// add exactly one.
TEST(ErrorDeathTest, MessageGetsOneNewlineAndStatusOne) {
    EXPECT_EXIT_WHERE_SUPPORTED(error("Out of %s", "memory"), ::testing::ExitedWithCode(1), "^Out of memory\n$");
}

}  // namespace
}  // namespace zoverar::testing

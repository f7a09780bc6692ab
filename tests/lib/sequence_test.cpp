// Whole sequences through tono_set and rendering, against values worked
// out from the voice's rules, and a golden rendering of a longer session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "sine_table.h"
#include "zoverar.h"

namespace zoverar {
namespace {

// One side's sample at a phase, worked out in 64 bits from the table
// reading: index from the top 12 bits, 9 bits of interpolation.
int64_t expected_sample(uint32_t phase, int64_t factor) {
    const uint32_t i = phase >> 20;
    const int64_t f = (phase >> 11) & 511;
    const int64_t base = factor * sin_table[i];
    const int64_t diff = (factor * sin_table[i + 1] - base) * f;
    return base + (diff >= 0 ? diff / 512 : -((-diff + 511) / 512));
}

TEST(Sequence, SwitchInsideABlockKeepsThePhasesGoing) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "200+10/50"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 100, 0, "300+4/10"), nullptr);
    std::vector<int32_t> mix(2 * 200);
    tono_gen32(ctx, mix.data(), 200);

    const uint32_t left1 = 19478310u + 486958u, right1 = 19478310u - 486958u;   // 200 Hz +/- 5
    const uint32_t left2 = 29217465u + 194783u, right2 = 29217465u - 194783u;   // 300 Hz +/- 2
    const int64_t amp1 = 0x7FFFFFFFu >> 20, amp2 = 429496729u >> 20;
    for (uint32_t k : {0u, 1u, 98u, 99u, 100u, 101u, 199u}) {
        // Frame k is taken at the phase after k + 1 advances.
        const uint32_t pl = k < 100 ? (k + 1) * left1 : 100 * left1 + (k - 99) * left2;
        const uint32_t pr = k < 100 ? (k + 1) * right1 : 100 * right1 + (k - 99) * right2;
        const int64_t factor = k < 100 ? amp1 : amp2;
        EXPECT_EQ(mix[2 * k], expected_sample(pl, factor)) << "left, frame " << k;
        EXPECT_EQ(mix[2 * k + 1], expected_sample(pr, factor)) << "right, frame " << k;
        // And against the sine itself, within the table's interpolation error.
        const double sine = std::sin(2 * std::numbers::pi * pl / 4294967296.0);
        EXPECT_NEAR(mix[2 * k], factor * 524287.0 * sine, 2.0 * factor);
    }
    tono_term(ctx);
}

TEST(Sequence, FadeInFromSilenceRisesByTheStepEachFrame) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 44100, 1, "300+4/10"), nullptr);
    std::vector<int32_t> mix(2 * 44200);
    tono_gen32(ctx, mix.data(), 44200);
    const uint32_t left = 29217465u + 194783u;
    for (uint32_t k : {0u, 107u, 108u, 20000u, 44099u, 44100u, 44199u}) {
        // The duplicate sounds until frame 44100 with amplitude k * 9739
        // before its step; then the target at its own 10 %.
        const uint32_t amp = k < 44100 ? k * 9739u : 429496729u;
        EXPECT_EQ(mix[2 * k], expected_sample((k + 1) * left, amp >> 20)) << "frame " << k;
    }
    tono_term(ctx);
}

// The checked-in mix of the golden session: frames of two 32-bit sums, left
// then right, each stored little-endian.
std::vector<int32_t> read_golden(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> sums(bytes.size() / 4);
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const uint32_t u = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                           static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
        sums[i] = static_cast<int32_t>(u);
    }
    return sums;
}

void write_golden(const char* path, const std::vector<int32_t>& sums) {
    std::ofstream out(path, std::ios::binary);
    for (int32_t s : sums)
        for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(static_cast<uint32_t>(s) >> shift));
}

// Whether a rendered mix is the golden one; if not, where it first differs.
::testing::AssertionResult same_mix(const std::vector<int32_t>& rendered, const std::vector<int32_t>& golden) {
    if (rendered.size() != golden.size())
        return ::testing::AssertionFailure() << "rendered " << rendered.size() / 2 << " frames, golden "
                                             << golden.size() / 2 << " frames";
    const auto at = std::mismatch(rendered.begin(), rendered.end(), golden.begin()).first;
    if (at == rendered.end()) return ::testing::AssertionSuccess();
    const std::size_t frame = static_cast<std::size_t>(at - rendered.begin()) / 2;
    return ::testing::AssertionFailure() << "first difference at frame " << frame << ": (" << rendered[2 * frame]
                                         << ", " << rendered[2 * frame + 1] << ") instead of ("
                                         << golden[2 * frame] << ", " << golden[2 * frame + 1] << ")";
}

// A session with several channels, slides in and out of silence and a
// slowly falling beat, rendered in uneven pieces and compared frame by frame
// with its checked-in mix: any change of arithmetic or of switching shows
// here, with the frame where it starts. After a deliberate change of the
// arithmetic, ZOVERAR_WRITE_GOLDEN=1 writes the new mix in its place.
TEST(Sequence, GoldenRenderingOfASession) {
    struct event {
        int32_t channel, time, slide;
        const char* spec;
    };
    const event session[] = {
        {1, 0, 1, "200+10/30"},    {1, 44100, 1, "180+4/30"},  {1, 88200, 0, "C3-2.5/20"},
        {1, 120000, 1, "-"},       {2, 22050, 1, "m57^+7/25"}, {2, 100000, 1, "A2v+3/10"},
        {2, 130000, 0, "-"},       {3, 5000, 0, "1000/5"},     {3, 6000, 0, "-"},
        {-4, 60000, 1, "Bb3.25-1e1/12.5"},                     {-4, 140000, 1, "-"},
    };
    tono_ctx* ctx = tono_init(44100);
    for (const event& e : session) ASSERT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    std::vector<int32_t> out(2 * 150000);
    int32_t done = 0;
    for (int32_t piece = 1; done < 150000; piece = piece * 3 % 9973 + 1) {
        const int32_t n = std::min(piece, 150000 - done);
        tono_gen32(ctx, out.data() + 2 * done, n);
        done += n;
    }
    tono_term(ctx);
    if (std::getenv("ZOVERAR_WRITE_GOLDEN") != nullptr) write_golden(GOLDEN_SESSION_PATH, out);
    EXPECT_TRUE(same_mix(out, read_golden(GOLDEN_SESSION_PATH)));
}

}  // namespace
}  // namespace zoverar

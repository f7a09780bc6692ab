// The clock read from another thread while one thread moves the context on,
// as the live player reads it while the audio thread renders: it is stored
// once per block, so the reader sees only the times between blocks, in
// order, and at last the end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int32_t kBlock = 4096;               // the mix buffer at 44100 frames per second
constexpr int32_t kFrames = 300 * kBlock + 17;  // whole blocks and a short last one

struct MoveCase {
    const char* name;
    std::function<void(tono_ctx*)> move;  // moves the context on by kFrames
    int32_t step;                         // the clock's only stops lie on multiples of this, or at the end
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class ClockAcrossThreads : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ClockAcrossThreads, ReaderSeesOnlyBlockEndsInOrder) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "200+10/30"), nullptr);
    ASSERT_EQ(tono_set(ctx, 2, 1000, 1, "300-4/30"), nullptr);
    ASSERT_EQ(tono_set(ctx, 2, 500000, 1, "-"), nullptr);

    std::vector<int32_t> seen{tono_now(ctx)};
    std::atomic<bool> done{false};
    std::thread mover([&] {
        GetParam().move(ctx);
        done.store(true);
    });
    for (bool last = false; !last;) {
        last = done.load();
        const int32_t now = tono_now(ctx);
        if (now != seen.back()) seen.push_back(now);
    }
    mover.join();

    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), kFrames);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]) << "the clock went back";
        if (seen[i] != kFrames) {
            EXPECT_EQ(seen[i] % GetParam().step, 0) << "a time inside a block: " << seen[i];
        }
    }
    tono_term(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ClockAcrossThreads,
    ::testing::Values(MoveCase{"Gen",
                               [](tono_ctx* ctx) {
                                   std::vector<int16_t> out(2 * static_cast<std::size_t>(kFrames));
                                   tono_gen(ctx, out.data(), kFrames);
                               },
                               kBlock},
                      // One block for the whole count.
                      MoveCase{"Gen32",
                               [](tono_ctx* ctx) {
                                   std::vector<int32_t> mix(2 * static_cast<std::size_t>(kFrames));
                                   tono_gen32(ctx, mix.data(), kFrames);
                               },
                               kFrames},
                      MoveCase{"Skip", [](tono_ctx* ctx) { tono_skip(ctx, kFrames); }, kFrames}),
    [](const ::testing::TestParamInfo<MoveCase>& move) { return move.param.name; });

}  // namespace

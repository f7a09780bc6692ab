// The sine table that every context reads is built by the first tono_init()
// of the process. Contexts made first on several threads at once must all
// find it whole: each renders what a context made afterwards renders. Every
// test runs in a process of its own, so the table is not built before.
#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int kThreads = 8;
constexpr int32_t kFrames = 4096;

// A binaural beat, a pulse and a slide: each reads the table on every frame.
std::vector<int32_t> renderSession(tono_ctx* ctx) {
    EXPECT_EQ(tono_set(ctx, 1, 0, 0, "200+10/40"), nullptr);
    EXPECT_EQ(tono_set(ctx, 2, 0, 0, "300@4/30"), nullptr);
    EXPECT_EQ(tono_set(ctx, 1, 50, 1, "440-6/40"), nullptr);
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(kFrames));
    // The 32-bit mix, without the process-wide dither, may be rendered on
    // several contexts at once.
    tono_gen32(ctx, mix.data(), kFrames);
    return mix;
}

TEST(FirstContexts, MadeOnSeveralThreadsAtOnceAllRenderFromTheWholeTable) {
    std::latch start(kThreads);
    std::vector<std::vector<int32_t>> rendered(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            tono_ctx* ctx = tono_init(44100);
            rendered[t] = renderSession(ctx);
            tono_term(ctx);
        });
    for (std::thread& thread : threads) thread.join();

    tono_ctx* ctx = tono_init(44100);
    const std::vector<int32_t> expected = renderSession(ctx);
    tono_term(ctx);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(rendered[t], expected) << "thread " << t;
}

}  // namespace

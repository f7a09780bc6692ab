// Render workers and skipping ahead against the sequential renderer: the
// same frames from any start, and the context and dither left where
// tono_gen leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "dither.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

struct event {
    int32_t channel;
    int32_t time;
    int slide;
    const char* spec;
};

// Voice changes and slides on and around the 4096-frame mix buffer's
// boundaries, a silence and an off-duplicate due at one frame (8192), a
// fade out, a voice placed before the channel's silence, and phases and
// frequencies that wrap.
const std::vector<event> session = {
    {1, 0, 1, "200+10/50"},       {1, 4095, 0, "300-4/20"},    {1, 4096, 1, "310+4/20"},
    {1, 8191, 1, "-"},            {1, 8192, 0, "-"},           {1, 9000, 1, "21000+900/30"},
    {1, 20000, 1, "40+1/10"},     {2, -50, 0, "m69/25"},       {2, 4097, 1, "A4+3/5"},
    {2, 12288, 1, "100-20000/40"}, {2, 16383, 1, "-"},         {3, 100, 0, "-"},
    {3, 4096, 1, "50/30"},        {3, 30000, 1, "22050+1/1"},
};

tono_ctx* scheduled() {
    tono_ctx* ctx = tono_init(44100);
    for (const event& e : session) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    return ctx;
}

std::string dump_of(tono_ctx* ctx) {
    return written_by([ctx](FILE* out) { tono_debug_dump(ctx, out); });
}

// What tono_gen renders from the context's current time, as frames.
std::vector<int16_t> rendered(tono_ctx* ctx, int32_t frames) {
    std::vector<int16_t> out(2 * static_cast<std::size_t>(frames));
    tono_gen(ctx, out.data(), frames);
    return out;
}

std::vector<int16_t> slice(const std::vector<int16_t>& frames, int32_t from, int32_t count) {
    return {frames.begin() + 2 * from, frames.begin() + 2 * (from + count)};
}

class RenderWorker : public ::testing::Test {
protected:
    static constexpr int32_t kLength = 40000;
    void SetUp() override {
        dither_at_start = dither_state();
        tono_ctx* ctx = scheduled();
        reference = rendered(ctx, kLength);
        dither_at_end = dither_state();
        reference_dump = dump_of(ctx);
        tono_term(ctx);
        set_dither_state(dither_at_start);
    }

    uint16_t dither_at_start = 0, dither_at_end = 0;
    std::vector<int16_t> reference;
    std::string reference_dump;
};

TEST_F(RenderWorker, AnyRangeMatchesTheSequentialRender) {
    tono_ctx* ctx = scheduled();
    const std::string before = dump_of(ctx);
    tono_worker* w = tono_worker_new(ctx);
    // Ranges starting before, at and after switches and buffer boundaries,
    // forward and backward.
    const struct {
        int32_t from, count;
    } ranges[] = {{0, 1},         {4095, 2},  {4096, 4096}, {8191, 1},    {8192, 1},   {8000, 9000},
                  {1, 39999},     {30000, 10000}, {100, 5},  {16383, 3617}, {39999, 1}};
    for (const auto& r : ranges) {
        ASSERT_EQ(tono_worker_seek(w, r.from), 0);
        std::vector<int16_t> out(2 * static_cast<std::size_t>(r.count));
        tono_worker_gen(w, out.data(), r.count);
        EXPECT_EQ(out, slice(reference, r.from, r.count)) << "frames " << r.from << " + " << r.count;
        EXPECT_EQ(tono_worker_now(w), r.from + r.count);
    }
    tono_worker_free(w);
    EXPECT_EQ(dump_of(ctx), before) << "a worker must not touch the context";
    EXPECT_EQ(tono_now(ctx), 0);
    EXPECT_EQ(dither_state(), dither_at_start);
    tono_term(ctx);
}

TEST_F(RenderWorker, WorkersOnSeveralThreadsMakeUpTheWhole) {
    tono_ctx* ctx = scheduled();
    constexpr int kThreads = 3;
    std::vector<int16_t> out(reference.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            tono_worker* w = tono_worker_new(ctx);
            // Interleaved pieces of 1000 frames, so each worker seeks forward.
            for (int32_t from = 1000 * t; from < kLength; from += 1000 * kThreads) {
                tono_worker_seek(w, from);
                tono_worker_gen(w, out.data() + 2 * from, std::min(1000, kLength - from));
            }
            tono_worker_free(w);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(out, reference);
    tono_term(ctx);
}

TEST_F(RenderWorker, OriginIsWhereTheContextStood) {
    tono_ctx* ctx = scheduled();
    EXPECT_EQ(rendered(ctx, 5000), slice(reference, 0, 5000));
    tono_worker* w = tono_worker_new(ctx);
    EXPECT_EQ(tono_worker_now(w), 5000);
    EXPECT_EQ(tono_worker_seek(w, 4999), -1) << "before the origin";
    EXPECT_EQ(tono_worker_now(w), 5000);
    std::vector<int16_t> out(2 * 3000);
    tono_worker_gen(w, out.data(), 3000);
    EXPECT_EQ(out, slice(reference, 5000, 3000));
    ASSERT_EQ(tono_worker_seek(w, 5000), 0);  // back to the origin
    tono_worker_gen(w, out.data(), 3000);
    EXPECT_EQ(out, slice(reference, 5000, 3000));
    tono_worker_free(w);
    tono_term(ctx);
}

// tono_skip leaves everything as tono_gen would: the dump (current voices,
// phases, slide positions), the clock, the dither, and so what follows.
TEST_F(RenderWorker, SkipLeavesContextAndDitherAsRenderingWould) {
    for (int32_t split : {1, 4095, 4096, 4097, 8191, 8192, 8193, 9000, 20000, 39999}) {
        SCOPED_TRACE(split);
        tono_ctx* played = scheduled();
        rendered(played, split);
        const uint16_t dither_played = dither_state();
        set_dither_state(dither_at_start);

        tono_ctx* ctx = scheduled();
        tono_skip(ctx, split);
        EXPECT_EQ(tono_now(ctx), split);
        EXPECT_EQ(dither_state(), dither_played);
        EXPECT_EQ(dump_of(ctx), dump_of(played));
        EXPECT_EQ(rendered(ctx, kLength - split), slice(reference, split, kLength - split));
        EXPECT_EQ(dump_of(ctx), reference_dump);
        EXPECT_EQ(dither_state(), dither_at_end);
        tono_term(ctx);
        tono_term(played);
        set_dither_state(dither_at_start);
    }
}

TEST_F(RenderWorker, SkipOfNothingDoesNothing) {
    tono_ctx* ctx = scheduled();
    const std::string before = dump_of(ctx);
    tono_skip(ctx, 0);
    tono_skip(ctx, -5);
    EXPECT_EQ(dump_of(ctx), before);
    EXPECT_EQ(tono_now(ctx), 0);
    EXPECT_EQ(dither_state(), dither_at_start);
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing

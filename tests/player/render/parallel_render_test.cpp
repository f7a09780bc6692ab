// The parallel render of out.wav against the sequential one: the same bytes
// in the same order on any thread count and chunk length, and the context
// and the process-wide dither left where the sequential render leaves them,
// also when the render is stopped early.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "parallel_render.h"
#include "dither.h"
#include "zoverar.h"

namespace player_test {
namespace {

struct Event {
    int32_t channel;
    int32_t time;
    int slide;
    const char* spec;
};

// Voice changes, slides and silences on and around the multiples of 1000
// and 4096 (the chunk lengths of the cases below) and of the 8192-frame
// block, an off-duplicate due at a chunk's first frame, and a channel whose
// voice starts before its silence.
const std::vector<Event> session = {
    {1, 0, 1, "200+10/30"},      {1, 999, 0, "300-4/20"},      {1, 1000, 1, "310+4/20"},
    {1, 1001, 1, "150+2/25"},    {1, 4095, 1, "-"},            {1, 4096, 1, "440+7/30"},
    {1, 8191, 0, "-"},           {1, 8192, 1, "A3+1/20"},      {1, 12000, 1, "20000-900/30"},
    {1, 16000, 1, "-"},          {2, -40, 0, "m60/10"},        {2, 2000, 1, "C5+3/10"},
    {2, 3000, 0, "-"},           {2, 3000, 1, "90-30/15"},     {2, 12287, 1, "22050+1/12"},
    {2, 12288, 1, "100/10"},     {3, 4097, 1, "60+0.5/5"},     {3, 17999, 1, "-"},
};
constexpr int32_t sessionFrames = 20000;

tono_ctx* scheduled() {
    tono_ctx* ctx = tono_init(44100);
    for (const Event& e : session) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr);
    return ctx;
}

std::string dumpOf(tono_ctx* ctx) {
    FILE* out = std::tmpfile();
    tono_debug_dump(ctx, out);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

// What the sequential render writes, as little-endian bytes.
std::string sequentialBytes(tono_ctx* ctx, int32_t frames) {
    std::string bytes;
    std::vector<int16_t> block(2 * 8192);
    for (int32_t done = 0; done < frames;) {
        const int32_t n = std::min(frames - done, 8192);
        tono_gen(ctx, block.data(), n);
        for (int i = 0; i < 2 * n; ++i) {
            const auto u = static_cast<uint16_t>(block[static_cast<std::size_t>(i)]);
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        }
        done += n;
    }
    return bytes;
}

// The sequential render's bytes, and where it leaves context and dither.
struct Reference {
    std::string bytes;
    std::string dump;
    uint16_t dither;
};

Reference sequentialRender(int32_t frames) {
    tono_ctx* ctx = scheduled();
    Reference r{sequentialBytes(ctx, frames), dumpOf(ctx), zoverar::dither_state()};
    tono_term(ctx);
    return r;
}

struct ThreadCase {
    unsigned threads;
    int32_t chunkFrames;
    int32_t lead = 0;
    friend void PrintTo(const ThreadCase& c, std::ostream* os) {
        *os << c.threads << " threads, chunks of " << c.chunkFrames << ", the first " << c.lead << " shorter";
    }
};

class ParallelRender : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(ParallelRender, WritesTheSequentialBytesAndLeavesItsState) {
    const ThreadCase c = GetParam();
    const uint16_t start = zoverar::dither_state();
    const Reference reference = sequentialRender(sessionFrames);
    zoverar::set_dither_state(start);

    tono_ctx* ctx = scheduled();
    std::string written;
    std::vector<int32_t> pieceEnds;  // in frames
    const int32_t handed = player::renderInOrder(
        ctx, sessionFrames, c.threads, {c.chunkFrames, c.lead},
        [&](const void* bytes, int32_t len) {
            written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(len));
            pieceEnds.push_back(static_cast<int32_t>(written.size() / 4));
        },
        [] { return false; });
    EXPECT_EQ(handed, sessionFrames);
    ASSERT_EQ(written.size(), reference.bytes.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], reference.bytes[i]) << "first difference in frame " << i / 4;
    // Every piece but the last ends on the grid: at a multiple of the chunk
    // (or, rendered on one thread, of the 8192-frame block) less the lead.
    ASSERT_FALSE(pieceEnds.empty());
    const bool oneThread = c.threads == 1 || c.chunkFrames - c.lead % c.chunkFrames >= sessionFrames;
    const int32_t grid = oneThread ? 8192 : c.chunkFrames;
    for (std::size_t i = 0; i + 1 < pieceEnds.size(); ++i)
        EXPECT_EQ((pieceEnds[i] + c.lead) % grid, 0) << "piece " << i << " ends at frame " << pieceEnds[i];
    EXPECT_EQ(pieceEnds.back(), sessionFrames);
    EXPECT_EQ(zoverar::dither_state(), reference.dither);
    EXPECT_EQ(tono_now(ctx), sessionFrames);
    EXPECT_EQ(dumpOf(ctx), reference.dump);
    tono_term(ctx);
}

INSTANTIATE_TEST_SUITE_P(Player, ParallelRender,
                         ::testing::Values(ThreadCase{1, 1000}, ThreadCase{2, 1000}, ThreadCase{3, 1000},
                                           ThreadCase{8, 1000}, ThreadCase{3, 4096}, ThreadCase{8, 4096},
                                           ThreadCase{2, 7}, ThreadCase{8, 65536}, ThreadCase{1000, 300},
                                           // The first chunk short, as behind out.wav's header
                                           ThreadCase{1, 1000, 11}, ThreadCase{3, 1000, 11},
                                           ThreadCase{8, 4096, 4095}, ThreadCase{2, 7, 9},
                                           ThreadCase{8, 65536, 11}),
                         [](const ::testing::TestParamInfo<ThreadCase>& param) {
                             return std::to_string(param.param.threads) + "Threads" +
                                    std::to_string(param.param.chunkFrames) + "FrameChunks" +
                                    (param.param.lead ? "Lead" + std::to_string(param.param.lead) : "");
                         });

// Stopped after some blocks: the blocks handed out are the sequential
// render's first frames, and the context and the dither stand where the
// sequential render of just those frames leaves them.
TEST(ParallelRenderStop, StopsBetweenBlocksWithStateOfTheFramesHandedOut) {
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        const uint16_t start = zoverar::dither_state();
        tono_ctx* ctx = scheduled();
        std::string written;
        int blocks = 0;
        const int32_t handed = player::renderInOrder(
            ctx, sessionFrames, threads, {4096, 11},
            [&](const void* bytes, int32_t len) {
                written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(len));
                ++blocks;
            },
            [&] { return blocks == 2; });
        EXPECT_EQ(handed, static_cast<int32_t>(written.size() / 4));
        EXPECT_GT(handed, 0);
        EXPECT_LT(handed, sessionFrames);
        const uint16_t after = zoverar::dither_state();
        const std::string dump = dumpOf(ctx);
        tono_term(ctx);

        zoverar::set_dither_state(start);
        const Reference reference = sequentialRender(handed);
        EXPECT_EQ(written, reference.bytes);
        EXPECT_EQ(after, reference.dither);
        EXPECT_EQ(dump, reference.dump);
    }
}

TEST(ParallelRenderStop, StopAtOnceHandsOutNothingAndMovesNothing) {
    const uint16_t start = zoverar::dither_state();
    tono_ctx* ctx = scheduled();
    const std::string before = dumpOf(ctx);
    const int32_t handed = player::renderInOrder(
        ctx, sessionFrames, 4, {1000}, [](const void*, int32_t) { FAIL() << "nothing may be written"; },
        [] { return true; });
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(dumpOf(ctx), before);
    EXPECT_EQ(zoverar::dither_state(), start);
    tono_term(ctx);
}

// One crew for render after render, as a caller rendering many short
// stretches keeps it: each render gives the sequential bytes and state, on
// fewer threads than the crew holds, on all of them, after a stopped render
// and after one whose write threw.
TEST(RenderCrew, ServesRenderAfterRender) {
    struct Run {
        unsigned threads;
        player::ChunkGrid grid;
        int lastBlock;  // stop, or throw, after this many blocks (0: never)
        bool throws;
    };
    const Run runs[] = {{4, {1000}, 0, false},  {2, {4096, 11}, 2, false}, {3, {7, 9}, 5, true},
                        {0, {300}, 0, false},   {9, {1000, 999}, 0, false}, {2, {65536}, 0, false},
                        {4, {1000}, 1, false}};
    player::RenderCrew crew(4);
    EXPECT_EQ(crew.size(), 4u);
    for (const Run& run : runs) {
        SCOPED_TRACE(std::to_string(run.threads) + " threads, chunks of " + std::to_string(run.grid.frames));
        const uint16_t start = zoverar::dither_state();
        tono_ctx* ctx = scheduled();
        std::string written;
        int blocks = 0;
        const auto write = [&](const void* bytes, int32_t len) {
            written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(len));
            if (++blocks == run.lastBlock && run.throws) throw std::runtime_error("write failed");
        };
        const auto stop = [&] { return run.lastBlock > 0 && blocks == run.lastBlock && !run.throws; };
        if (run.throws) {
            EXPECT_THROW(player::renderInOrder(ctx, sessionFrames, crew, run.threads, run.grid, write, stop),
                         std::runtime_error);
            tono_term(ctx);
            zoverar::set_dither_state(start);
            continue;
        }
        const int32_t handed = player::renderInOrder(ctx, sessionFrames, crew, run.threads, run.grid, write, stop);
        EXPECT_EQ(handed, run.lastBlock == 0 ? sessionFrames : static_cast<int32_t>(written.size() / 4));
        const uint16_t after = zoverar::dither_state();
        const std::string dump = dumpOf(ctx);
        tono_term(ctx);

        zoverar::set_dither_state(start);
        const Reference reference = sequentialRender(handed);
        EXPECT_EQ(written, reference.bytes);
        EXPECT_EQ(after, reference.dither);
        EXPECT_EQ(dump, reference.dump);
    }
}

#ifdef __linux__
// Under taskset or in a container's cpuset the process may use fewer cores
// than the machine has: the default render starts a thread for each of
// those, not one for each of the machine's to take turns on them.
TEST(DefaultRenderThreads, OnePerCoreTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cores.push_back(c);
    EXPECT_EQ(player::defaultRenderThreads(), std::min<unsigned>(static_cast<unsigned>(cores.size()), 64));
    for (const std::size_t allowed : {1u, 2u}) {
        if (allowed > cores.size()) continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < allowed; ++i) CPU_SET(cores[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(player::defaultRenderThreads(), allowed);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
#endif

}  // namespace
}  // namespace player_test

// Rendering: where voices switch inside a block, which calls each voice
// gets, the clock, and the dithered reduction to 16 bits.
#include <gtest/gtest.h>

#include <vector>

#include "recording_voice.h"
#include "dither.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = tono_init(44100);
        recorded_calls().clear();
    }
    void TearDown() override {
        tono_term(ctx);
        set_mix_origin(nullptr);
    }

    // Renders `count` frames through tono_gen32 and returns the calls made.
    call_log render32(int32_t count) {
        mix.assign(2 * static_cast<std::size_t>(count) + 2, -1);
        set_mix_origin(mix.data());
        recorded_calls().clear();
        tono_gen32(ctx, mix.data(), count);
        return recorded_calls();
    }

    tono_ctx* ctx = nullptr;
    std::vector<int32_t> mix;
};

TEST_F(RenderTest, VoiceStartingInsideABlockSplitsItExactly) {
    add_channel(ctx, 1, {make_recording_voice(1, 0), make_recording_voice(2, 100)});
    EXPECT_EQ(render32(4096), (call_log{"gen 1 0+100", "xfer 1>2", "gen 2 100+3996"}));
    EXPECT_EQ(tono_now(ctx), 4096);
}

TEST_F(RenderTest, VoiceAtTheBlocksEndIsSwitchedToAtThatEnd) {
    add_channel(ctx, 1, {make_recording_voice(1, 0), make_recording_voice(2, 64)});
    EXPECT_EQ(render32(64), (call_log{"gen 1 0+64", "xfer 1>2"}));
    EXPECT_EQ(render32(10), (call_log{"gen 2 0+10"}));
}

TEST_F(RenderTest, VoicesInThePastArePassedOverWithXferButNoGen) {
    std::vector<int32_t> warmup(2 * 500);
    tono_gen32(ctx, warmup.data(), 500);
    // Three voices already due when the block starts at 500.
    add_channel(ctx, 1,
                {make_recording_voice(1, 0), make_recording_voice(2, 10), make_recording_voice(3, 499),
                 make_recording_voice(4, 500), make_recording_voice(5, 600)});
    EXPECT_EQ(render32(200), (call_log{"xfer 1>2", "xfer 2>3", "xfer 3>4", "gen 4 0+100",
                                       "xfer 4>5", "gen 5 100+100"}));
}

TEST_F(RenderTest, XferOnlyBetweenVoicesOfOneType) {
    add_channel(ctx, 1,
                {make_recording_voice(1, 0), make_recording_voice(2, 5, &other_recording_type),
                 make_recording_voice(3, 5, &other_recording_type), make_recording_voice(4, 8)});
    // Voices 2 and 3 share a start frame: 2 is switched through without gen.
    EXPECT_EQ(render32(10), (call_log{"gen 1 0+5", "xfer 2>3", "gen 3 5+3", "gen 4 8+2"}));
}

TEST_F(RenderTest, CountZeroSwitchesToDueVoicesAndRendersNothing) {
    add_channel(ctx, 1, {make_recording_voice(1, 0), make_recording_voice(2, 0), make_recording_voice(3, 1)});
    EXPECT_EQ(render32(0), (call_log{"xfer 1>2"}));
    EXPECT_EQ(tono_now(ctx), 0);
    EXPECT_EQ(mix[0], -1) << "nothing may be written for a count of 0";
}

TEST_F(RenderTest, ChannelsAreSummedAndTheBufferZeroedFirst) {
    add_channel(ctx, 1, {make_recording_voice(1, 0, &recording_type, 3, -5)});
    add_channel(ctx, 2, {make_recording_voice(2, 0, &recording_type, 10, 20)});
    render32(2);
    EXPECT_EQ(std::vector<int32_t>(mix.begin(), mix.begin() + 4), (std::vector<int32_t>{13, 15, 13, 15}));
    EXPECT_EQ(mix[4], -1) << "tono_gen32 wrote past its count";
}

TEST_F(RenderTest, NegativeCountsDoNothing) {
    add_channel(ctx, 1, {make_recording_voice(1, 0)});
    const uint16_t before = dither_state();
    int16_t out[2] = {7, 7};
    tono_gen(ctx, out, -3);
    tono_gen(ctx, out, 0);
    int32_t mix32[2] = {7, 7};
    tono_gen32(ctx, mix32, -3);
    EXPECT_TRUE(recorded_calls().empty());
    EXPECT_EQ(tono_now(ctx), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(mix32[0], 7);
    EXPECT_EQ(dither_state(), before);
}

TEST_F(RenderTest, ClockWrapsAroundAndSwitchingFollowsTheSignedDifference) {
    // Start a block just before the clock wraps; a voice due after the wrap
    // (a negative time) must still come after the positive times before it.
    ctx->now.store(2147483647 - 9);
    add_channel(ctx, 1, {make_recording_voice(1, 2147483647 - 9), make_recording_voice(2, -2147483647 - 1 + 5)});
    EXPECT_EQ(render32(20), (call_log{"gen 1 0+15", "xfer 1>2", "gen 2 15+5"}));
    EXPECT_EQ(tono_now(ctx), -2147483647 - 1 + 10);
}

// The dither state after `frames` more output frames.
uint16_t dither_after(uint16_t d, int frames) {
    for (int i = 0; i < frames; ++i) d = dither_next(d);
    return d;
}

TEST_F(RenderTest, NoChannelsGiveExactZerosWhileClockAndDitherAdvance) {
    add_channel(ctx, 1, {});  // a channel with no voice renders nothing
    const uint16_t before = dither_state();
    std::vector<int16_t> out(2 * 5000, 99);
    tono_gen(ctx, out.data(), 5000);
    for (int16_t sample : out) ASSERT_EQ(sample, 0);
    EXPECT_EQ(tono_now(ctx), 5000);
    EXPECT_EQ(dither_state(), dither_after(before, 5000));
}

TEST_F(RenderTest, OneCallOf4097FramesEqualsFramesRenderedOneByOne) {
    // A voice that adds a constant with a fraction shows every dither step.
    add_channel(ctx, 1, {make_recording_voice(1, 0, &recording_type, 0x12345, -0x6789A)});
    tono_ctx* single = tono_init(44100);
    add_channel(single, 1, {make_recording_voice(2, 0, &recording_type, 0x12345, -0x6789A)});

    const uint16_t start = dither_state();
    std::vector<int16_t> whole(2 * 4097);
    tono_gen(ctx, whole.data(), 4097);
    // Restart the process-wide dither sequence for the second rendering by
    // running it through its full period of 65536 - 4097 more frames.
    std::vector<int16_t> scratch(2 * (65536 - 4097));
    tono_ctx* empty = tono_init(44100);
    tono_gen(empty, scratch.data(), 65536 - 4097);
    tono_term(empty);

    recorded_calls().clear();
    std::vector<int16_t> pieces(2 * 4097);
    for (int i = 0; i < 4097; ++i) tono_gen(single, &pieces[2 * static_cast<std::size_t>(i)], 1);
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(tono_now(single), 4097);
    EXPECT_EQ(tono_now(ctx), 4097);
    EXPECT_EQ(dither_state(), dither_after(start, 65536 + 4097));
    tono_term(single);
}

TEST_F(RenderTest, TonoGenCutsCountsIntoBlocksOfGenbufLen) {
    add_channel(ctx, 1, {make_recording_voice(1, 0)});
    std::vector<int16_t> out(2 * 4097);
    set_mix_origin(ctx->genbuf);
    tono_gen(ctx, out.data(), 4097);
    EXPECT_EQ(recorded_calls(), (call_log{"gen 1 0+4096", "gen 1 0+1"}));
}

}  // namespace
}  // namespace zoverar::testing

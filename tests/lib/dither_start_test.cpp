// The dither sequence as a fresh process starts it. Runs in a process of its
// own: the dither is process-wide and never reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recording_voice.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

// Mix sums for the first frames, each chosen one below and one at the
// threshold at which that frame's dither value carries into the next step.
struct frame_case {
    uint16_t dither;  // the value that frame must use
    int32_t left, right;
    int16_t out_left, out_right;
};

constexpr frame_case first_frames[] = {
    {62303, 3233, 3232, 1, 0},
    {10546, 65536 - 10546, 65536 - 10546 - 1, 1, 0},
    {63209, -65536, -1, -1, 0},
    {21300, 0, 2147483647, 0, -32768},
};

std::size_t frames_rendered = 0;

void scripted_gen(voice*, int32_t count, int32_t* mix) {
    for (int32_t i = 0; i < count; ++i, ++frames_rendered) {
        mix[2 * i] += first_frames[frames_rendered].left;
        mix[2 * i + 1] += first_frames[frames_rendered].right;
    }
}

TEST(DitherFromProcessStart, FirstFramesUseTheSequenceFromZero) {
    voice_type scripted = recording_type;
    scripted.gen = scripted_gen;
    tono_ctx* ctx = tono_init(44100);
    add_channel(ctx, 1, {make_recording_voice(1, 0, &scripted)});

    constexpr int32_t n = std::size(first_frames);
    std::vector<int16_t> out(2 * n);
    tono_gen(ctx, out.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i << ", dither " << first_frames[i].dither);
        EXPECT_EQ(out[2 * static_cast<std::size_t>(i)], first_frames[i].out_left);
        EXPECT_EQ(out[2 * static_cast<std::size_t>(i) + 1], first_frames[i].out_right);
    }
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing

// The hand-over from the render to the encoder thread: every frame arrives
// once, in order, in the machine's byte order and in pieces no longer than
// asked; after a failed piece nothing more is encoded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "encoder_thread.h"

namespace player_test {
namespace {

using player::EncoderThread;

// Frames numbered in order: sample 2k is k, sample 2k + 1 is -k, as the
// render hands them out, little-endian.
std::vector<unsigned char> numberedFrames(int32_t first, int32_t count) {
    std::vector<unsigned char> bytes;
    for (int32_t k = first; k < first + count; ++k)
        for (const int32_t v : {k, -k}) {
            const auto u = static_cast<uint16_t>(v);
            bytes.push_back(static_cast<unsigned char>(u & 0xFF));
            bytes.push_back(static_cast<unsigned char>(u >> 8));
        }
    return bytes;
}

TEST(EncoderThread, EveryFrameOnceInOrder) {
    std::vector<int16_t> received;
    std::vector<int32_t> pieces;
    {
        EncoderThread encoder(
            [&](const int16_t* samples, int32_t frames) {
                // A slow encoder: the queue fills and the hand-over waits.
                if (pieces.size() % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                received.insert(received.end(), samples, samples + 2 * frames);
                pieces.push_back(frames);
                return true;
            },
            1000, 2);
        // Lengths below, at and above a piece, the last cut into several.
        int32_t at = 0;
        for (const int32_t len : {1, 999, 1000, 1001, 7, 4500}) {
            const std::vector<unsigned char> bytes = numberedFrames(at, len);
            encoder.hand(bytes.data(), 4 * len);
            at += len;
        }
        encoder.finish();
        EXPECT_FALSE(encoder.failed());
    }
    ASSERT_EQ(received.size(), 2u * 7508u);
    for (std::size_t k = 0; k < 7508; ++k) {
        ASSERT_EQ(received[2 * k], static_cast<int16_t>(k)) << "frame " << k;
        ASSERT_EQ(received[2 * k + 1], static_cast<int16_t>(-static_cast<int32_t>(k))) << "frame " << k;
    }
    for (const int32_t n : pieces) EXPECT_LE(n, 1000);
}

TEST(EncoderThread, NothingIsEncodedAfterAFailure) {
    int calls = 0;
    EncoderThread encoder(
        [&](const int16_t*, int32_t) {
            ++calls;
            return calls < 3;
        },
        100, 2);
    // Far more than the queue holds: the rest is dropped, never encoded.
    const std::vector<unsigned char> bytes = numberedFrames(0, 100);
    for (int i = 0; i < 50; ++i) encoder.hand(bytes.data(), 400);
    encoder.finish();
    EXPECT_TRUE(encoder.failed());
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace player_test

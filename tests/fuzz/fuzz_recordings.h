// The recordings that the fuzz targets' contexts are given, so that their
// texts reach the recording voice: "a.wav", stereo and too short for a
// crossfade at its seam, and "b.flac", mono and long enough for one.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoverar.h"

namespace fuzz_support {

inline void giveRecordings(tono_ctx* ctx) {
    static const std::vector<int16_t> stereo = [] {
        std::vector<int16_t> frames;
        for (int i = 0; i < 2 * 3; ++i) frames.push_back(static_cast<int16_t>(i % 2 ? -32768 + 1000 * i : 32767 - i));
        return frames;
    }();
    static const std::vector<int16_t> mono = [] {
        std::vector<int16_t> frames;
        uint32_t seed = 1;
        for (int i = 0; i < 5000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            frames.push_back(static_cast<int16_t>(seed >> 16));
        }
        return frames;
    }();
    std::free(tono_recording(ctx, "a.wav", stereo.data(), 3, 2));
    std::free(tono_recording(ctx, "b.flac", mono.data(), 5000, 1));
}

}  // namespace fuzz_support

// Frames as the device or a WAV file received them: interleaved signed
// 16-bit samples, left then right, in the machine's byte order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace out_portaudio_test {

using Samples = std::vector<int16_t>;

// The samples of a file, after its first `skipBytes` bytes.
Samples readSamples(const std::filesystem::path& file, std::size_t skipBytes = 0);

// The samples from the first frame that is not silent (both samples zero)
// on: a device may be primed with silence before the first frame played.
Samples withoutLeadingSilence(const Samples& samples);

// Whether `actual` holds exactly the frames of `expected`; on a mismatch the
// first differing frame and both counts.
::testing::AssertionResult sameFrames(const Samples& actual, const Samples& expected);

// Whether `actual` begins with the frames of `expected`; it may hold more.
::testing::AssertionResult startsWithFrames(const Samples& actual, const Samples& expected);

}  // namespace out_portaudio_test

// Frames as the device or a WAV file received them.
#include "raw_frames.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace out_portaudio_test {

namespace {

::testing::AssertionResult compareFrames(const Samples& actual, const Samples& expected, bool prefixOnly) {
    // Comparison stops at the shorter length, since std::mismatch is given no end for `expected`
    // and would read past it. With 6 actual and 4 expected samples, the first 4 are compared and
    // the lengths are then judged on their own.
    const std::size_t common = std::min(actual.size(), expected.size());
    const auto [a, e] = std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                                      expected.begin());
    const bool sizesFit = prefixOnly ? actual.size() >= expected.size() : actual.size() == expected.size();
    if (a == actual.begin() + static_cast<std::ptrdiff_t>(common) && sizesFit)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "actual " << actual.size() / 2 << " frames, expected " << expected.size() / 2 << " frames";
    // If the common part agrees, only a length was wrong, and the two counts say all there is to
    // say.
    if (a != actual.begin() + static_cast<std::ptrdiff_t>(common)) {
        // A sample index halves to its frame: a difference at sample 5 is reported as frame 2,
        // with samples 4 and 5 of both sides.
        const std::size_t at = static_cast<std::size_t>(a - actual.begin()) / 2;
        failure << "; first difference at frame " << at << ": (" << actual[2 * at] << ", " << actual[2 * at + 1]
                << ") instead of (" << expected[2 * at] << ", " << expected[2 * at + 1] << ")";
    }
    static_cast<void>(e);
    return failure;
}

}  // namespace

Samples readSamples(const std::filesystem::path& file, std::size_t skipBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before the subtraction below, which is unsigned and would wrap round to a huge size.
    // A file of exactly `skipBytes` bytes passes and gives no samples.
    if (bytes.size() < skipBytes) throw std::runtime_error(file.string() + " is too short");
    // The division drops an odd last byte: 49 bytes with 44 skipped leave 5, which make 2 samples.
    Samples samples((bytes.size() - skipBytes) / sizeof(int16_t));
    std::copy_n(bytes.data() + skipBytes, samples.size() * sizeof(int16_t), reinterpret_cast<char*>(samples.data()));
    return samples;
}

Samples withoutLeadingSilence(const Samples& samples) {
    // Counts whole silent frames, so a frame such as (0, 5) is kept with its zero and left and
    // right stay in step. Input that is silent throughout comes back empty.
    std::size_t frame = 0;
    while (2 * frame + 1 < samples.size() && samples[2 * frame] == 0 && samples[2 * frame + 1] == 0) ++frame;
    return Samples(samples.begin() + static_cast<std::ptrdiff_t>(2 * frame), samples.end());
}

::testing::AssertionResult sameFrames(const Samples& actual, const Samples& expected) {
    return compareFrames(actual, expected, false);
}

::testing::AssertionResult startsWithFrames(const Samples& actual, const Samples& expected) {
    // An empty `expected` matches whatever was played, so callers need to make sure first that it
    // holds frames.
    return compareFrames(actual, expected, true);
}

}  // namespace out_portaudio_test

// Converting rendered frames to another frame rate, for the formats that
// cannot hold 44100 frames per second.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct soxr;

namespace player {

class Resampler {
public:
    // Receives `frames` interleaved stereo frames at the output rate, as
    // floating point with full scale at 1.0; false stops the resampling.
    using Take = std::function<bool(const float* samples, int32_t frames)>;

    // From `fromRate` to `toRate` frames per second, with the resampler's
    // high-quality filter (its passband flat and its stopband below the
    // 16-bit noise floor), on the calling thread alone. Lack of memory is
    // fatal.
    Resampler(double fromRate, double toRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Resamples `frames` 16-bit stereo frames and hands out what is ready,
    // if anything. False when take() said so.
    bool process(const int16_t* samples, int32_t frames, const Take& take);

    // At the end of the input: hands out what the filter still holds, so
    // that the output lasts as long as the input. False when take() said so.
    bool flush(const Take& take);

private:
    bool drain(const int16_t* samples, int32_t frames, const Take& take);

    soxr* soxr_;
    std::vector<float> out_;  // one batch of output frames
};

}  // namespace player

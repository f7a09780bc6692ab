// Reading back a sound file of any format libsndfile knows, whatever its
// header says of its length, and measuring the tones in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace player_test {

struct SoundContent {
    bool opened = false;
    std::string error;        // the reader's complaint when it could not open it
    int format = 0;           // libsndfile's SF_FORMAT_* bits
    int channels = 0;
    int rate = 0;
    long long headerFrames = 0;    // the length its header gives, if any
    std::vector<int16_t> samples;  // every frame a decoder gets out of it
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes the whole file, to its end or to the first frame the decoder
// cannot read.
SoundContent readSound(const std::filesystem::path& path);

// The strength of frequency f (Hz) in one channel of interleaved stereo
// samples at `rate` frames per second, over `count` frames from frame
// `first`: the amplitude of a sine of that frequency, halved.
double strength(const std::vector<int16_t>& samples, int channel, std::size_t first, std::size_t count, double rate,
                double f);

}  // namespace player_test

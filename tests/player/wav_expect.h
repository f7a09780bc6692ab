// What the tests expect of out.wav, and reading it back with libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace player_test {

// The 44-byte header of a 16-bit stereo 44100 Hz PCM file of `frames` frames.
std::string expectedHeader(uint32_t frames);

// The unsigned little-endian 32-bit number at `offset` of `bytes`.
uint32_t le32At(const std::string& bytes, std::size_t offset);

// out.wav as a WAV reader sees it.
struct WavContent {
    bool opened = false;
    std::string error;  // the reader's complaint when it could not open it
    int format = 0;     // libsndfile's SF_FORMAT_* bits
    int channels = 0;
    int rate = 0;
    long long frames = 0;
    std::vector<int16_t> samples;  // interleaved, left then right
};

// Without `withSamples` only what the header says is read.
WavContent readWav(const std::filesystem::path& path, bool withSamples = true);

}  // namespace player_test

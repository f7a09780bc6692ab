// What the tests expect of out.wav, and reading it back with libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace player_test {

// The 44-byte header of a 16-bit stereo 44100 Hz PCM file of `frames` frames.
std::string expectedHeader(uint32_t frames);

// The whole out.wav that the library itself renders for `session`, an event
// file of event lines ("channel time spec", times in milliseconds of 44
// frames, a leading '~' for a slide), comments and empty lines: every event
// handed to the engine in file order, the frames from 0 to 8800 after the
// latest. The dither starts where it starts in a new process, as in the
// player's own run.
std::string libraryWav(const std::string& session);

// Puts the process-wide dither where a new process has it, as the player's
// run starts it: for a reference that the test renders itself after other
// tests in this process have moved the dither.
void ditherAsInNewProcess();

// Where two WAV files' bytes first differ, as a text that names the byte and
// the frame (or the two lengths); empty when they are the same.
std::string firstDifference(const std::string& actual, const std::string& expected);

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

// The 44-byte RIFF/WAVE header of out.wav, and the longest session it can
// describe: the bytes every front end writes before the frames, so that a
// file from any of them is the player's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace player {

// The frames a WAV file holds: 16-bit stereo PCM, at 44100 frames a second
// whatever rate made them.
inline constexpr int wavChannels = 2;
inline constexpr int wavBytesPerSample = 2;
inline constexpr int wavBytesPerFrame = wavChannels * wavBytesPerSample;
inline constexpr uint32_t wavRate = 44100;

inline constexpr int wavHeaderSize = 44;
using WavHeader = std::array<unsigned char, wavHeaderSize>;

// The most frames a WAV header can describe: its RIFF size, 36 + 4 x frames,
// must fit in 32 bits unsigned.
inline constexpr int32_t maxWavFrames = static_cast<int32_t>((0xFFFFFFFFu - 36u) / 4u);

// The header of a file of `frames` frames, every number little-endian.
WavHeader wavHeader(uint32_t frames);

// The refusal of a session of `frames` frames, more than maxWavFrames, for
// the file as messages name it (`displayName`), ending in `advice`.
std::string tooLongForWav(const std::string& displayName, int32_t frames, const std::string& advice = "");

}  // namespace player

// The frames the engine renders: interleaved 16-bit stereo, left first.
#pragma once

namespace player {

inline constexpr int channels = 2;
inline constexpr int bytesPerSample = 2;
inline constexpr int bytesPerFrame = channels * bytesPerSample;

}  // namespace player

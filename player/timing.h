// The player's time base: event file milliseconds against engine frames.
#pragma once

#include <cstdint>

namespace player {

// The rate at which the player makes its engine context.
inline constexpr double sampleRate = 44100.0;

// The event file counts 44 frames to a millisecond (not 44.1).
inline constexpr int32_t framesPerMillisecond = 44;

// The sequence ends this many frames (200 file milliseconds) after its latest
// event, so that the sound the latest event starts is heard.
inline constexpr int32_t endMargin = 8800;

// The frames from b to a on the engine's wrapping clock: their difference
// taken modulo 2^32, negative when a lies before b.
inline int32_t framesFrom(int32_t b, int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Whether frame time a is earlier than b on the engine's wrapping clock.
inline bool isEarlier(int32_t a, int32_t b) { return framesFrom(b, a) < 0; }

}  // namespace player

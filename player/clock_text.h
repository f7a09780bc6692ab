// Frame times as people read them: on the real clock of the engine's rate,
// and in the event file's milliseconds of 44 frames.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// "h:mm:ss.mmm", rounded to the nearest millisecond of frames / rate; a time
// before 0 gets a leading "-".
std::string clockText(int32_t frames, double rate);

// The time as the event file counts it (44 frames to a millisecond), so that
// a line can be found by it: "m:ss.mmm", or "h:mm:ss.mmm" from an hour on;
// a time before 0 gets a leading "-".
std::string fileClockText(int32_t frames);

// The time in the event file's milliseconds, rounded to the nearest one: the
// number an event line at that time holds.
std::string fileMillisecondsText(int32_t frames);

}  // namespace player

// The player's time base: the engine's rate, the event file's milliseconds
// against engine frames, the engine's wrapping clock, and every clock text
// the player prints.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// The rate at which the player makes its engine context, in frames a second.
inline constexpr int32_t framesPerSecond = 44100;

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

// Frames as the event file's whole milliseconds, the part of a millisecond
// dropped (towards zero), as an event line's time is found by it.
inline int32_t fileMilliseconds(int32_t frames) { return frames / framesPerMillisecond; }

// How a clock reading is laid out: the digits after the seconds' point
// (none for whole seconds), whether hours are shown ("h:mm:ss"), and
// whether the minutes, when they are not, take at least two digits ("05:07")
// or one ("5:07").
struct ClockForm {
    int decimals = 0;
    bool hours = false;
    int minuteDigits = 1;
};

// The one formatter of clock readings: `units` of a 10^-decimals second,
// read as "[-]m:ss[.f]" or "[-]h:mm:ss[.f]" by `form`; `negative` puts the
// "-" in front.
std::string formatClock(bool negative, int64_t units, ClockForm form);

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

// Scanning one event line: channel, time in milliseconds and spec.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// One event, as handed to the engine.
struct Event {
    int32_t channel = 0;
    int32_t time = 0;  // in frames: the file's milliseconds times 44
    int slide = 0;     // 1 when the spec began with the slide marker '~'
    std::string spec;  // without the '~'; may be empty
};

enum class ScanResult {
    event,              // three fields, all in range
    unexpected,         // fewer than three fields
    channelOutOfRange,  // the channel does not fit in 32 bits
    timeOutOfRange,     // the time, its frame time or the end time after it
                        // does not fit in 32 bits
};

// Scans an event line as the format "%d %d %s" would, up to the line's first
// null byte: an integer channel and an integer time (each after optional
// white space, with an optional sign), then the next run of characters that
// are not white space, of any length, as the spec. Whatever follows the spec
// is ignored. Numbers are range-checked instead of wrapping. `event` is set
// only when the result is ScanResult::event.
ScanResult scanEventLine(const std::string& line, Event& event);

}  // namespace player

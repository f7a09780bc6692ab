// Scanning one event line.
#include "event_line.h"

#include "integer_reader.h"
#include "session_time.h"

namespace player {

// Finds all three fields before it checks any range, so a line with too few fields is unexpected
// whatever its numbers; the event is written only after the last check.
ScanResult scanEventLine(const std::string& line, Event& event) {
    const char* p = line.c_str();
    const Integer channel = readInteger(p);
    if (!channel.found) return ScanResult::unexpected;
    const Integer time = readInteger(p);
    if (!time.found) return ScanResult::unexpected;
    skipWhite(p);
    const char* specEnd = p;
    while (*specEnd != '\0' && !isWhite(*specEnd)) ++specEnd;
    if (specEnd == p) return ScanResult::unexpected;

    if (!fitsInt32(channel.value)) return ScanResult::channelOutOfRange;
    const int64_t frames = time.value * framesPerMillisecond;
    if (!fitsInt32(time.value) || !fitsInt32(frames) || !fitsInt32(frames + endMargin))
        return ScanResult::timeOutOfRange;

    event.channel = static_cast<int32_t>(channel.value);
    event.time = static_cast<int32_t>(frames);
    event.slide = *p == '~' ? 1 : 0;
    // The flag doubles as the offset past the marker: "~x" gives slide 1 and spec "x", a lone "~"
    // slide 1 and an empty spec.
    event.spec.assign(p + event.slide, specEnd);
    return ScanResult::event;
}

}  // namespace player

// Loading an event file into an engine context.
#include "load_events.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "channel_spans.h"
#include "event_file.h"
#include "event_line.h"
#include "player_error.h"
#include "recording_beds.h"
#include "session_time.h"

namespace player {

int32_t loadEvents(tono_ctx* ctx, const char* fileName, std::FILE* echo, CutWarnings* cuts) {
    EventFile file(fileName);
    if (!file.isOpen()) error("Can't open file: %s", fileName);

    int32_t latest = 0;
    ChannelSpans spans;
    RecordingBeds beds(ctx, fileName);
    int64_t lineNumber = 0;
    std::string line;
    Event event;
    while (file.readLine(line)) {
        ++lineNumber;
        if (line[0] == '#') {
            // Written as read, whole, line feed included.
            if (echo != nullptr) std::fwrite(line.data(), 1, line.size(), echo);
            continue;
        }
        if (line[0] == '\n') continue;

        switch (scanEventLine(line, event)) {
            case ScanResult::event:
                break;
            case ScanResult::unexpected:
                error("Unexpected line: %s", line.c_str());
            case ScanResult::channelOutOfRange:
                error("Channel out of range: %s", line.c_str());
            case ScanResult::timeOutOfRange:
                error("Time out of range: %s", line.c_str());
        }
        if (echo != nullptr)
            std::fprintf(echo, "%4d %8d %d %s\n", event.channel, fileMilliseconds(event.time), event.slide,
                         event.spec.c_str());
        if (spans.add(event.channel, event.time) > maxChannelSpan)
            error("Events too far apart on channel %d: with the start at 0 they span more than %lld ms (about "
                  "13.5 hours), which one channel cannot hold: %s",
                  event.channel, static_cast<long long>(maxChannelSpan / framesPerMillisecond), line.c_str());
        beds.prepare(event.spec, line);
        if (char* message = tono_set(ctx, event.channel, event.time, event.slide, event.spec.c_str())) {
            // Ours to free. error() ends the process, so this matters only
            // where error() throws instead.
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            error("Invalid line: %s", message);
        }
        if (cuts != nullptr) cuts->accepted(lineNumber, line, event);
        if (event.time > latest) latest = event.time;
    }
    // A failed read would otherwise pass for the end of the file and play a
    // cut-off sequence as if it were whole.
    if (file.readFailed()) error("Can't read file: %s", fileName);
    return latest;
}

}  // namespace player

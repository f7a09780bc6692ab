// Loading an event file into an engine context.
#include "load_events.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "channel_spans.h"
#include "event_file.h"
#include "event_line.h"
#include "player_error.h"
#include "recording_beds.h"
#include "session_time.h"

namespace player {

namespace {

// A refused line's message. Without the echo (-q) nothing on the screen
// shows where the line stands, so its number and text follow the message on
// a line of their own; the message itself stays as it always reads, first.
[[noreturn]] PLAYER_PRINTF(4, 5) void refuse(bool echoed, int64_t number, const std::string& line,
                                             const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string message(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, again);
    va_end(again);
    message.pop_back();
    if (echoed) error("%s", message.c_str());

    std::string_view text = line;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // A message that quotes the line whole already ends in its line feed.
    const char* gap = !message.empty() && message.back() == '\n' ? "" : "\n";
    error("%s%sline %lld: %.*s", message.c_str(), gap, static_cast<long long>(number), static_cast<int>(text.size()),
          text.data());
}

}  // namespace

int32_t loadEvents(tono_ctx* ctx, const char* fileName, std::FILE* echo, CutWarnings* cuts, ClampWarnings* clamps) {
    EventFile file(fileName);
    if (!file.isOpen()) error("Can't open file: %s", fileName);

    const bool echoed = echo != nullptr;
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
                refuse(echoed, lineNumber, line, "Unexpected line: %s", line.c_str());
            case ScanResult::channelOutOfRange:
                refuse(echoed, lineNumber, line, "Channel out of range: %s", line.c_str());
            case ScanResult::timeOutOfRange:
                refuse(echoed, lineNumber, line, "Time out of range: %s", line.c_str());
        }
        if (echo != nullptr)
            std::fprintf(echo, "%4d %8d %d %s\n", event.channel, fileMilliseconds(event.time), event.slide,
                         event.spec.c_str());
        if (spans.add(event.channel, event.time) > maxChannelSpan)
            refuse(echoed, lineNumber, line, "Events too far apart on channel %d: with the start at 0 they span more than %lld ms (about "
                  "13.5 hours), which one channel cannot hold: %s",
                  event.channel, static_cast<long long>(maxChannelSpan / framesPerMillisecond), line.c_str());
        beds.prepare(event.spec, line);
        if (char* message = tono_set(ctx, event.channel, event.time, event.slide, event.spec.c_str())) {
            // Ours to free. error() ends the process, so this matters only
            // where error() throws instead.
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            refuse(echoed, lineNumber, line, "Invalid line: %s", message);
        }
        if (cuts != nullptr) cuts->accepted(lineNumber, line, event);
        if (clamps != nullptr) clamps->accepted(ctx, lineNumber, line, event);
        if (event.time > latest) latest = event.time;
    }
    // A failed read would otherwise pass for the end of the file and play a
    // cut-off sequence as if it were whole.
    if (file.readFailed()) error("Can't read file: %s", fileName);
    return latest;
}

}  // namespace player

// Loading a session into an engine context, with the outcome as values.
#include "session_load.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "channel_spans.h"
#include "event_line.h"
#include "event_placing.h"
#include "loudness_guard.h"
#include "named_recordings.h"
#include "session_lines.h"
#include "session_time.h"

namespace player {

namespace {

// A read-only stream buffer over bytes held elsewhere.
class ByteSource : public std::streambuf {
public:
    // The bytes are not copied, so they must stay in place while the buffer is read. The whole
    // view is one get area; once it is used up, the base class's underflow reports the end.
    explicit ByteSource(std::string_view bytes) {
        // setg takes only pointers to non-const; nothing here writes through them.
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// A line as the messages quote it.
std::string quoted(const std::string& line) { return std::string(upToNull(line)); }

// The line without its line feed, as a refusal places it.
std::string withoutLineFeed(const std::string& line) {
    std::string_view text = upToNull(line);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return std::string(text);
}

void refuse(SessionOutcome& outcome, int64_t number, const std::string& line, std::string message, bool unplaced) {
    outcome.end = LoadEnd::refused;
    outcome.refusal = {std::move(message), number, withoutLineFeed(line), unplaced};
}

// An event line in the echo's columns: channel, time in the file's
// milliseconds, slide marker, spec.
void echoEvent(const EchoSink& echo, const Event& event, std::string& text) {
    // Three ints of at most 11 characters, three spaces and the closing null need 37 bytes, so
    // snprintf never cuts the columns short.
    char columns[48];
    const int length = std::snprintf(columns, sizeof columns, "%4d %8d %d ", event.channel,
                                     fileMilliseconds(event.time), event.slide);
    text.assign(columns, static_cast<std::size_t>(length));
    text.append(event.spec);
    text.push_back('\n');
    echo(text);
}

}  // namespace

SessionOutcome loadSession(tono_ctx* ctx, std::streambuf* source, const SessionLoadOptions& options) {
    SessionOutcome outcome;
    SessionLines lines(source);
    ChannelSpans spans;
    RecordingBeds beds(ctx, options.recordings);
    int64_t lineNumber = 0;
    std::string line;
    std::string echoed;
    Event event;
    // Run before every return, since the names and the end time are taken from what has been
    // reached by then. A refused event does not count towards the end time, as latest moves only
    // after an event is accepted.
    const auto stop = [&] {
        outcome.recordings = beds.names();
        outcome.endTime = outcome.latest + endMargin;
    };
    while (lines.readLine(line)) {
        ++lineNumber;
        // The line holds at least one character here, as an empty line reads as a lone line feed.
        if (line[0] == '#') {
            // Echoed as read, whole, line feed included.
            if (options.echo) options.echo(line);
            continue;
        }
        if (line[0] == '\n') continue;

        const char* refused = nullptr;
        switch (scanEventLine(line, event)) {
            case ScanResult::event:
                break;
            case ScanResult::unexpected:
                refused = "Unexpected line: ";
                break;
            case ScanResult::channelOutOfRange:
                refused = "Channel out of range: ";
                break;
            case ScanResult::timeOutOfRange:
                refused = "Time out of range: ";
                break;
        }
        if (refused != nullptr) {
            refuse(outcome, lineNumber, line, refused + quoted(line), true);
            stop();
            return outcome;
        }
        // From here on a refused line has already been echoed, while one that fails the scan has
        // not.
        if (options.echo) echoEvent(options.echo, event, echoed);
        // Checked before the engine sees the event. Spans are in the unit of event.time, which
        // framesPerMillisecond turns into the message's milliseconds.
        if (spans.add(event.channel, event.time) > maxChannelSpan) {
            refuse(outcome, lineNumber, line,
                   "Events too far apart on channel " + std::to_string(event.channel) +
                       ": with the start at 0 they span more than " +
                       std::to_string(maxChannelSpan / framesPerMillisecond) +
                       " ms (about 13.5 hours), which one channel cannot hold: " + quoted(line),
                   true);
            stop();
            return outcome;
        }
        if (std::optional<std::string> message = beds.prepare(event.spec, line)) {
            // A recording's messages quote the line themselves.
            refuse(outcome, lineNumber, line, std::move(*message), false);
            stop();
            return outcome;
        }
        // Null means the event was placed. A message is the caller's to free, which owned does
        // after the refusal has copied its text.
        if (char* message = placeEvent(ctx, event, lineNumber, line, options.noteCuts ? &outcome.cuts : nullptr)) {
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            refuse(outcome, lineNumber, line, blankPathRefusal(line).value_or("Invalid line: " + std::string(message)),
                   true);
            stop();
            return outcome;
        }
        if (options.noteClamps) outcome.clamps.accepted(ctx, lineNumber, line, event);
        // A maximum rather than the last time, as a later line may hold an earlier time: 5000
        // followed by 2000 stays 5000.
        if (event.time > outcome.latest) outcome.latest = event.time;
    }
    // The loop ends alike for the end of the text, an overlong line and a read error; the checks
    // below tell them apart, and all three outcomes carry the recordings and end time.
    stop();
    if (lines.lineTooLong()) {
        // The overlong line was never handed out, so lineNumber still stands at the line before it
        // and there is no text to quote.
        refuse(outcome, lineNumber + 1, "",
               "Line too long: line " + std::to_string(lineNumber + 1) + " has more than " +
                   std::to_string(SessionLines::maxLineBytes) + " bytes; a session's lines are far shorter",
               false);
        return outcome;
    }
    // A failed read would otherwise pass for the end of the text and play a
    // cut-off sequence as if it were whole.
    if (lines.readFailed()) {
        outcome.end = LoadEnd::readFailed;
        return outcome;
    }
    // Measured only once the whole session is in the context; an outcome that ends early keeps its
    // initial peak.
    if (options.findLoudness) outcome.peak = peakOf(*takeView(ctx));
    return outcome;
}

SessionOutcome loadSession(tono_ctx* ctx, std::string_view bytes, const SessionLoadOptions& options) {
    ByteSource source(bytes);
    // The local source suffices, as all reading is done before the call returns.
    return loadSession(ctx, &source, options);
}

std::vector<LineWarning> sessionWarnings(const SessionOutcome& outcome) {
    // Cuts come first, then clamps, then loudness, so the list as a whole is not sorted by line
    // number.
    std::vector<LineWarning> warnings = outcome.cuts.lineWarnings();
    for (LineWarning& warning : outcome.clamps.lineWarnings()) warnings.push_back(std::move(warning));
    if (std::string loudness = loudnessWarning(outcome.peak); !loudness.empty())
        warnings.push_back({std::move(loudness)});
    return warnings;
}

std::string refusalText(const Refusal& refusal, bool echoed) {
    if (echoed || !refusal.unplaced) return refusal.message;
    // A message that quotes the line whole already ends in its line feed.
    const bool endsLine = !refusal.message.empty() && refusal.message.back() == '\n';
    return refusal.message + (endsLine ? "" : "\n") + "line " + std::to_string(refusal.number) + ": " + refusal.text;
}

}  // namespace player

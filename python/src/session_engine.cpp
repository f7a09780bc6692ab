// One session for the Python module, over the player's session loader, its
// listing and its file writers.
#include "session_engine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "output_file.h"
#include "output_guard.h"
#include "parallel_render.h"
#include "player_message.h"
#include "recording_files.h"
#include "session_list.h"
#include "session_load.h"
#include "session_time.h"

namespace zoverar_python {

namespace {

// The player's recordings, with a file that cannot be decoded refused on
// its line rather than ending the process.
player::RecordingSupplier recordingsOf(const char* sessionName) {
    return [files = player::recordingFilesOf(sessionName)](const std::string& name, const std::string& line) {
        try {
            return files(name, line);
        } catch (const PlayerMessage& message) {
            player::SuppliedRecording refused;
            refused.refusal = message.text;
            return refused;
        }
    };
}

// A message that quotes its line whole ends in the line's line feed, which
// an exception's text leaves out.
std::string withoutLineFeed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The whole file, or why not, in the player's words.
std::optional<std::string> fileBytes(const std::string& path, LoadReport& report) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        report.end = LoadReport::End::cannotOpen;
        report.message = "Can't open file: " + path;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        report.end = LoadReport::End::readFailed;
        report.message = "Can't read file: " + path;
        return std::nullopt;
    }
    return bytes;
}

// Writing a file makes the player's stop signals interrupt its blocking
// calls with an alarm; the interpreter's own alarm handler is put back
// after, so that a program's signal.alarm() keeps working.
class AlarmHandlerKept {
public:
    AlarmHandlerKept() { sigaction(SIGALRM, nullptr, &saved_); }
    ~AlarmHandlerKept() { sigaction(SIGALRM, &saved_, nullptr); }
    AlarmHandlerKept(const AlarmHandlerKept&) = delete;
    AlarmHandlerKept& operator=(const AlarmHandlerKept&) = delete;

private:
    struct sigaction saved_ {};
};

}  // namespace

unsigned usableCores() { return player::defaultRenderThreads(); }

SessionEngine::SessionEngine() : ctx_(tono_init(player::framesPerSecond)) {}

LoadReport SessionEngine::loadFile(const std::string& path) {
    LoadReport report;
    std::optional<std::string> bytes = fileBytes(path, report);
    if (!bytes) return report;
    loadedName_ = path;
    return loadText(std::move(*bytes));
}

LoadReport SessionEngine::loadText(std::string bytes) {
    // A text has no folder of its own: its recordings are found from the
    // working directory, as for a session on standard input.
    if (loadedName_.empty()) loadedName_ = "-";
    player::SessionLoadOptions options;
    options.recordings = recordingsOf(loadedName_.c_str());
    const player::SessionOutcome outcome = player::loadSession(ctx_.get(), bytes, options);
    LoadReport report;
    switch (outcome.end) {
        case player::LoadEnd::whole:
            break;
        case player::LoadEnd::refused:
            report.end = LoadReport::End::refused;
            report.message = withoutLineFeed(outcome.refusal.message);
            report.line = outcome.refusal.number;
            report.text = outcome.refusal.text;
            return report;
        case player::LoadEnd::readFailed:
            report.end = LoadReport::End::readFailed;
            report.message = "Can't read file: " + loadedName_;
            return report;
    }
    latest_ = outcome.latest;
    for (const player::LineWarning& warning : player::sessionWarnings(outcome)) report.warnings.push_back(warning.text);
    loadedBytes_ = std::move(bytes);
    ++generation_;
    return report;
}

SetReport SessionEngine::set(const std::string& channel, const std::string& ms, const std::string& spec, bool slide) {
    SetReport report;
    const bool marked = !spec.empty() && spec.front() == '~';
    const std::string text = marked ? spec.substr(1) : spec;
    const std::string line = channel + " " + ms + " " + (slide || marked ? "~" : "") + text;
    // The numbers are held to the event file's ranges by the player's own
    // scanner; the spec is the engine's to judge.
    player::Event event;
    switch (player::scanEventLine(channel + " " + ms + " -", event)) {
        case player::ScanResult::event:
            break;
        case player::ScanResult::channelOutOfRange:
            return {SetReport::End::outOfRange, "Channel out of range: " + line, std::nullopt};
        case player::ScanResult::timeOutOfRange:
        case player::ScanResult::unexpected:
            return {SetReport::End::outOfRange, "Time out of range: " + line, std::nullopt};
    }
    event.slide = slide || marked ? 1 : 0;
    event.spec = text;
    const std::unique_lock<std::shared_mutex> hold(scheduleLock_);
    if (spans_.add(event.channel, event.time) > player::maxChannelSpan)
        return {SetReport::End::outOfRange,
                "Events too far apart on channel " + std::to_string(event.channel) +
                    ": with the start at 0 they span more than " +
                    std::to_string(player::maxChannelSpan / player::framesPerMillisecond) +
                    " ms (about 13.5 hours), which one channel cannot hold: " + line,
                std::nullopt};
    ++generation_;
    // A refused spec still cuts its channel at its time, so it is replayed
    // with the rest.
    built_.push_back(event);
    if (char* message = tono_set(ctx_.get(), event.channel, event.time, event.slide, event.spec.c_str())) {
        report.end = SetReport::End::refused;
        report.message = message;
        std::free(message);
        return report;
    }
    if (char* note = tono_spec_note(ctx_.get(), event.spec.c_str())) {
        report.warning = "Warning: " + line + ": " + note;
        std::free(note);
    }
    if (event.time > latest_) latest_ = event.time;
    ++events_;
    return report;
}

player::SessionPeak SessionEngine::peak() const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    return player::peakOf(*player::takeView(ctx_.get()));
}

std::vector<ScheduledVoice> SessionEngine::schedule() const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    const player::SessionView view = player::takeView(ctx_.get());
    std::vector<ScheduledVoice> voices;
    for (int32_t c = 0; c < view->count; ++c) {
        const tono_channel_view& channel = view->channels[c];
        for (int32_t v = 0; v < channel.count; ++v) {
            const tono_voice_view& voice = channel.voices[v];
            ScheduledVoice record;
            record.channel = channel.num;
            record.frame = voice.time;
            record.silent = voice.silent != 0;
            record.slides = voice.slides != 0;
            record.kind = voice.kind;
            record.colour = voice.colour;
            record.carrier = voice.carrier;
            record.beat = voice.beat;
            record.rate = voice.rate;
            record.amplitude = voice.amplitude;
            if (const char* name = tono_view_recording(view.get(), &voice)) record.recording = name;
            voices.push_back(std::move(record));
        }
    }
    return voices;
}

std::string SessionEngine::listing() const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    const player::SessionView view = player::takeView(ctx_.get());
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr) throw std::bad_alloc();
    player::listSession(*view, player::peakOf(*view), frames(), out);
    std::fclose(out);
    std::string listed(text, size);
    std::free(text);
    return listed;
}

void SessionEngine::render(int32_t start, int32_t frames, unsigned threads, int16_t* out) const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    renderStretch(ctx_.get(), start, frames, threads, out);
}

void SessionEngine::renderFloat(int32_t start, int32_t frames, unsigned threads, float* out) const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    renderStretchFloat(ctx_.get(), start, frames, threads, out);
}

Worker SessionEngine::worker() const {
    const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
    return sessionWorker(ctx_.get());
}

Context SessionEngine::replayed() const {
    Context ctx(tono_init(player::framesPerSecond));
    if (loadedBytes_) {
        player::SessionLoadOptions options;
        options.recordings = recordingsOf(loadedName_.c_str());
        options.noteCuts = options.noteClamps = options.findLoudness = false;
        player::loadSession(ctx.get(), *loadedBytes_, options);
    }
    for (const player::Event& event : built_)
        if (char* message = tono_set(ctx.get(), event.channel, event.time, event.slide, event.spec.c_str()))
            std::free(message);
    return ctx;
}

void SessionEngine::write(const std::string& path, unsigned threads) const {
    // "-" is a file of that name here, not the player's standard output.
    const std::string name = path == "-" ? "./" + path : path;
    // Never over the session's own file, nor into a terminal; a text has no
    // file to guard (a name that reaches none).
    const char* session = loadedBytes_ && loadedName_ != "-" ? loadedName_.c_str() : "";
    player::refuseUnsafeOutput({session, name.c_str(), nullptr});
    const player::OutputFormat format = player::outputFormatOf(name.c_str());
    Context ctx = [this] {
        const std::shared_lock<std::shared_mutex> hold(scheduleLock_);
        return replayed();
    }();
    const AlarmHandlerKept alarmHandler;
    const std::lock_guard<std::mutex> hold(ditherLock());
    ditherToSessionStart();
    player::writeOutputFile(ctx.get(), frames(), {name.c_str(), true, threads}, format);
}

}  // namespace zoverar_python

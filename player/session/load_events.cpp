// Loading an event file into an engine context, as the player does.
#include "load_events.h"

#include <string_view>
#include <utility>

#include "event_file.h"
#include "player_error.h"
#include "recording_files.h"

namespace player {

namespace {

SessionOutcome load(tono_ctx* ctx, const char* fileName, std::FILE* echo, bool noteCuts, bool noteClamps,
                    bool findLoudness) {
    const EventFile file(fileName);
    if (!file.isOpen()) error("Can't open file: %s", fileName);

    SessionLoadOptions options;
    if (echo != nullptr) options.echo = [echo](std::string_view text) { std::fwrite(text.data(), 1, text.size(), echo); };
    options.recordings = recordingFilesOf(fileName);
    options.noteCuts = noteCuts;
    options.noteClamps = noteClamps;
    options.findLoudness = findLoudness;
    SessionOutcome outcome = loadSession(ctx, file.bytes(), options);
    switch (outcome.end) {
        case LoadEnd::whole:
            break;
        case LoadEnd::refused:
            // Without the echo (-q) nothing on the screen shows where the
            // line stands, so its number and text follow the message.
            error("%s", refusalText(outcome.refusal, echo != nullptr).c_str());
        case LoadEnd::readFailed:
            error("Can't read file: %s", fileName);
    }
    return outcome;
}

}  // namespace

SessionOutcome loadEventFile(tono_ctx* ctx, const char* fileName, std::FILE* echo) {
    return load(ctx, fileName, echo, true, true, true);
}

int32_t loadEvents(tono_ctx* ctx, const char* fileName, std::FILE* echo, CutWarnings* cuts, ClampWarnings* clamps) {
    SessionOutcome outcome = load(ctx, fileName, echo, cuts != nullptr, clamps != nullptr, false);
    if (cuts != nullptr) *cuts = std::move(outcome.cuts);
    if (clamps != nullptr) *clamps = std::move(outcome.clamps);
    return outcome.latest;
}

}  // namespace player

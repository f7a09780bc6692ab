// The report of a loaded session, as JSON.
#include "session_report.h"

#include "json_text.h"
#include "line_warning.h"
#include "session_time.h"
#include "wav_header.h"

namespace studio {

int32_t sessionFrames(const player::SessionOutcome& outcome) {
    if (outcome.end != player::LoadEnd::whole) return 0;
    return outcome.endTime;
}

std::string sessionReport(const player::SessionOutcome& outcome, const std::string& askedRecording) {
    const bool whole = outcome.end == player::LoadEnd::whole;
    const int32_t frames = sessionFrames(outcome);
    JsonText json;
    json.beginObject().key("ok").boolean(whole).key("refusal");
    if (whole) {
        json.null();
    } else {
        const player::Refusal& refusal = outcome.refusal;
        // As the player prints it when it echoes the session, which shows
        // where the line stands.
        json.beginObject()
            .key("message").string(player::refusalText(refusal, true))
            .key("line").integer(refusal.number)
            .key("text").string(refusal.text)
            .endObject();
    }
    json.key("warnings").beginArray();
    // A refused session is not played, and the player says nothing more.
    if (whole)
        for (const player::LineWarning& warning : player::sessionWarnings(outcome))
            json.beginObject().key("text").string(warning.text).key("line").integer(warning.line).endObject();
    json.endArray();
    json.key("frames").integer(frames);
    json.key("lengthText").string(player::clockText(frames, player::framesPerSecond));
    json.key("peak").number(whole ? outcome.peak.level : 0.0);
    json.key("wavRefusal");
    // The refusal of out.wav, the file the page's download is named.
    if (frames > player::maxWavFrames)
        json.string(player::tooLongForWav("out.wav", frames));
    else
        json.null();
    // The recording the page must still be given, named in the refusal.
    json.key("askedRecording");
    if (!whole && !askedRecording.empty())
        json.string(askedRecording);
    else
        json.null();
    json.key("recordings").beginArray();
    for (const std::string& name : outcome.recordings) json.string(name);
    json.endArray();
    json.endObject();
    return json.text();
}

}  // namespace studio

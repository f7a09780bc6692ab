// The values of one event's spec text as the engine plays them.
#include "spec_values.h"

#include <cstdlib>

#include "event_line.h"
#include "json_text.h"
#include "session_time.h"
#include "session_view.h"
#include "zoverar.h"

namespace studio {

namespace {

const char* kindName(const tono_voice_view& voice) {
    if (voice.silent) return "silence";
    switch (voice.kind) {
        case TONO_KIND_NOISE: return "noise";
        case TONO_KIND_PULSE: return "pulse";
        case TONO_KIND_RECORDING: return "recording";
        default: return "tone";
    }
}

// A context of its own, so that the session loaded for playing and for the
// picture is left as it is; kept for the next text, each of which replaces
// the one before on its one channel.
tono_ctx* scratchContext() {
    static tono_ctx* const ctx = tono_init(player::framesPerSecond);
    return ctx;
}

}  // namespace

std::string specValues(std::string_view spec) {
    // Split off the slide marker as the player splits an event line.
    player::Event event;
    if (player::scanEventLine("1 0 " + std::string(spec), event) != player::ScanResult::event) return "null";
    JsonText json;
    const char* name = nullptr;
    if (tono_spec_recording(event.spec.c_str(), &name) != 0) {
        json.beginObject().key("kind").string("recording").endObject();
        return json.text();
    }
    // Scheduled alone at frame 0 of a fresh channel, the event is the
    // channel's one sounding voice, which the schedule's view describes.
    tono_ctx* const ctx = scratchContext();
    if (char* refusal = tono_set(ctx, 1, 0, 0, event.spec.c_str())) {
        std::free(refusal);
        return "null";
    }
    const player::SessionView view = player::takeView(ctx);
    if (view->count != 1 || view->channels[0].count < 1) return "null";
    const tono_voice_view& voice = view->channels[0].voices[view->channels[0].count - 1];
    json.beginObject().key("kind").string(kindName(voice));
    json.key("carrier").number(voice.carrier).key("beat").number(voice.beat).key("rate").number(voice.rate);
    json.key("amplitude").number(voice.amplitude * 100).endObject();
    return json.text();
}

}  // namespace studio

// Placing one event of a session in the engine.
#include "event_placing.h"

namespace player {

// Calls watch before the engine, since reported cuts are credited to the line that watch noted,
// and settle after it, where a non-null message takes that line back out.
char* placeEvent(tono_ctx* ctx, const Event& event, int64_t lineNumber, std::string_view text, CutWarnings* cuts) {
    const CutWarnings::Watch watch =
        cuts != nullptr ? cuts->watch(lineNumber, text, event) : CutWarnings::Watch{0, nullptr, nullptr};
    char* message = tono_set_tagged(ctx, event.channel, event.time, event.slide, event.spec.c_str(), watch.tag,
                                    watch.replaced, watch.user);
    if (cuts != nullptr) cuts->settle(message == nullptr);
    return message;
}

}  // namespace player

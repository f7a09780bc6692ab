// Placing one event of a session in the engine: the one path by which the
// session loader hands an event to tono_set_tagged().
#pragma once

#include <cstdint>
#include <string_view>

#include "cut_warnings.h"
#include "event_line.h"
#include "zoverar.h"

namespace player {

// Places `event`, of line `lineNumber` whose text is `text`, on its channel.
// `cuts`, when given, watches the placing and notes every earlier line
// whose event it cuts away. Returns what tono_set() returns: null when the
// event was placed, else the engine's malloc'ed message.
char* placeEvent(tono_ctx* ctx, const Event& event, int64_t lineNumber, std::string_view text, CutWarnings* cuts);

}  // namespace player

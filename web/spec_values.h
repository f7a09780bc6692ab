// The values of one event's spec text as the engine plays them: what the
// event's points on the picture's value panels stand for.
#pragma once

#include <string>
#include <string_view>

namespace studio {

// `spec` read as an event line's spec (a leading '~' asks for a slide and
// is not part of the values), as
//   { "kind": "tone" | "pulse" | "noise" | "silence", "carrier", "beat",
//     "rate" (Hz), "amplitude" (percent of full scale) }
// with each value as the engine plays it, held to its limits, and 0 for a
// value the kind has not; { "kind": "recording" } for a recording, whose
// values are its file's; null for a text that the engine refuses.
std::string specValues(std::string_view spec);

}  // namespace studio

// The loudness guard: a warning before a session that will wrap around.
#pragma once

#include <string>

#include "session_view.h"

namespace player {

// `peak` is the largest sum of all channels' amplitudes that the loaded
// schedule reaches. Above 100 % of full scale the mix wraps around into loud
// noise, which is what the engine renders and what callers rely on; the
// player only warns. The warning is one line of text (without a line feed),
// starting "Warning: ", with the sum and the first time of the session file
// at which it is reached, and before that the first time the sum is above
// 100 % where that is earlier (as in a slide that climbs to its peak); it is
// empty for a session that stays within full scale.
std::string loudnessWarning(const SessionPeak& peak);

}  // namespace player

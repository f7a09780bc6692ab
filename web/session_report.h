// The report of a loaded session, as the page shows it beside the text:
// what the player would say of it on standard error, and how long and how
// loud it is.
#pragma once

#include <cstdint>
#include <string>

#include "session_load.h"

namespace studio {

// The frames the player's -W writes for a session loaded whole: up to the
// player's end margin after the latest event.
int32_t sessionFrames(const player::SessionOutcome& outcome);

// The report as JSON (see studio.h). `askedRecording` is the name of the
// recording the load asked for and was not given (empty for none).
std::string sessionReport(const player::SessionOutcome& outcome, const std::string& askedRecording = {});

}  // namespace studio

// Playing a loaded context live on the default audio output device.
#pragma once

#include <cstdint>

#include "zoverar.h"

namespace player {

// Starts the stream, waits until the engine's clock has reached `endTime`,
// looking every 100 milliseconds, then stops it. A failure to start or stop
// is fatal, its text reported unchanged. A stop signal (stop_signal.h)
// stops the stream at once and ends the process with the signal's status.
// Shows a progress line while it plays when standard error is a terminal.
// When the sound falls more than a second behind real time (the machine
// renders the session too slowly), one warning says so on standard error.
void playLive(tono_ctx* ctx, int32_t endTime);

}  // namespace player

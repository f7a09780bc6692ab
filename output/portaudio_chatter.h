// Keeps PortAudio's own diagnostics off standard error.
#pragma once

namespace out_portaudio {

// PortAudio prints a line on standard error for many a failing host call,
// from its audio thread too, although it also returns the failure as an error
// code. Routes that printing where it is dropped. Call before Pa_Initialize();
// calling it again is harmless.
void quiet_portaudio_chatter();

}  // namespace out_portaudio

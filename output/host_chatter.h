// Keeps the host audio libraries from printing on standard error.
#pragma once

namespace out_portaudio {

// Routes the diagnostics that the host audio libraries under PortAudio print
// on their own (while they probe for devices on a machine without a card or
// a sound server) into hooks that drop them. Call
// before Pa_Initialize(); calling it again is harmless. The module reports
// its failures through its returned texts alone.
void quiet_host_chatter();

}  // namespace out_portaudio

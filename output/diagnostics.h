// Keeping the diagnostics of PortAudio and of the host audio libraries under
// it off standard error while the module has PortAudio initialized.
#pragma once

namespace out_portaudio {

// PortAudio and the host libraries print on standard error, from their own
// threads too, for many a failure that they also return as an error code
// (while they probe for devices on a machine without a card or a sound
// server, or when a device fails while it plays). The module reports its
// failures through its returned texts alone.
//
// quiet_diagnostics() routes that printing into hooks that drop it, in each
// library that has a hook for it, setting aside the handlers that the host
// program had installed; call it before each Pa_Initialize(). restore_diagnostics() matches one quiet_diagnostics()
// and, at the last, gives the host its handlers back; call it after the
// Pa_Terminate() that matches the Pa_Initialize(), or after a failed
// Pa_Initialize(). Neither runs while PortAudio has a thread of its own.
void quiet_diagnostics();
void restore_diagnostics();

// Null when PortAudio may be initialized; otherwise why no default output
// device can be opened. PortAudio's own device listing ends the process on
// such a configuration instead of returning an error, so this comes first.
const char* missing_default_device();

}  // namespace out_portaudio

// Configurations of the host audio system in which PortAudio cannot even
// look for devices.
#pragma once

namespace out_portaudio {

// Null when PortAudio may be initialized; otherwise why no default output
// device can be opened. PortAudio's own device listing ends the process on
// such a configuration instead of returning an error, so this comes first.
const char* missing_default_device();

}  // namespace out_portaudio

// Where PortAudio runs on no host library with configurations that it cannot
// handle, every configuration may be tried.
#include "default_device.h"

namespace out_portaudio {

const char* missing_default_device() { return nullptr; }

}  // namespace out_portaudio

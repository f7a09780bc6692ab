// Where PortAudio runs on no host code that prints by itself, there is
// nothing to silence.
#include "host_chatter.h"

namespace out_portaudio {

void quiet_host_chatter() {}

}  // namespace out_portaudio

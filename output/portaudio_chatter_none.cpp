// Where PortAudio's diagnostics cannot be reached, they are left alone.
#include "portaudio_chatter.h"

namespace out_portaudio {

void quiet_portaudio_chatter() {}

}  // namespace out_portaudio

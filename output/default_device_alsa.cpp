// The sound library's configuration must name a default pcm: without one,
// PortAudio's listing of the sound library's devices fails an assertion.
#include "default_device.h"

#include <alsa/asoundlib.h>

namespace out_portaudio {

const char* missing_default_device() {
    // Reads the configuration as PortAudio will read it (ALSA_CONFIG_PATH
    // included); the sound library keeps it for PortAudio's own use. One
    // that cannot be read at all PortAudio reports as a failure of its own.
    if (snd_config_update() < 0) return nullptr;
    snd_config_t* node = nullptr;
    if (snd_config_search(snd_config, "pcm.default", &node) < 0)
        return "No default output device in the ALSA configuration";
    return nullptr;
}

}  // namespace out_portaudio

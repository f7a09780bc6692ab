// Sound-library configurations for a machine without a sound card.
#include "alsa_config.h"

namespace out_portaudio_test {

namespace {
constexpr const char* systemConfig = "</usr/share/alsa/alsa.conf>\n";
}

// Only the two devices that it needs: PortAudio terminates after playing on
// it, and unloads the system's plugins then, some of which keep memory from
// the probing that nothing frees (a leak in the plugin, not in the system).
std::string fileDeviceConfig(const std::filesystem::path& played) {
    return "pcm.null { type null }\npcm.!default { type file slave.pcm \"null\" file \"" + played.string() +
           "\" format \"raw\" }\n";
}

std::string noDeviceConfig() { return std::string(systemConfig) + "pcm.!default { type hw card 99 }\n"; }

}  // namespace out_portaudio_test

// Sound-library configurations for a machine without a sound card.
#include "alsa_config.h"

namespace out_portaudio_test {

namespace {
constexpr const char* systemConfig = "</usr/share/alsa/alsa.conf>\n";
}

std::string fileDeviceConfig(const std::filesystem::path& played) {
    return std::string(systemConfig) + "pcm.!default { type file slave.pcm \"null\" file \"" + played.string() +
           "\" format \"raw\" }\n";
}

std::string noDeviceConfig() { return std::string(systemConfig) + "pcm.!default { type hw card 99 }\n"; }

}  // namespace out_portaudio_test

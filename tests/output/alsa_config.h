// Sound-library configurations that point the default output device at
// something a test can inspect, on a machine without a sound card or a
// sound server. Each reads the system's own configuration first. Given to
// a process in ALSA_CONFIG_PATH before PortAudio is initialized.
#pragma once

#include <filesystem>
#include <string>

namespace out_portaudio_test {

inline constexpr const char* configVariable = "ALSA_CONFIG_PATH";

// The default device takes any rate and writes every frame played, as raw
// interleaved samples, into the file `played`, then discards it.
std::string fileDeviceConfig(const std::filesystem::path& played);

// The default device is a card that is not there: opening it fails.
std::string noDeviceConfig();

}  // namespace out_portaudio_test

// How a live run whose device stopped taking sound must end.
#pragma once

#include <chrono>

namespace out_portaudio_test {

// The player's own message, then exit status 1. On standard error only the
// lines that PortAudio prints itself may come before it (see
// afterPortAudioLines()).
inline constexpr const char* stallMessage = "Audio stream stalled: nothing played for 5 seconds\n";

// The stall noticed within 10 seconds of the device's last frame and the
// process ended within 5 more, whatever PortAudio's threads are doing.
inline constexpr auto stallBound = std::chrono::seconds(15);

}  // namespace out_portaudio_test

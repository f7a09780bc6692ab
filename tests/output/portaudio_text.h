// The texts that PortAudio may give: those of a failing open of the default
// device, and the lines it prints itself when a device fails while it plays.
#pragma once

#include <string>
#include <vector>

namespace out_portaudio_test {

// "Audio stream open error: " + PortAudio's text for one of its error codes
// + "\n", for every code that PortAudio has a text for: which one a missing
// device gives is PortAudio's matter.
std::vector<std::string> openErrorTexts(const std::string& appended = "");

// `err` from its first line on that is not one of the lines which a shared
// PortAudio prints itself, from its audio thread, when a device fails while
// it plays ("Expression '...' failed in '...', line: N"). Those come before
// the player's own message; what follows them is returned as it is.
std::string afterPortAudioLines(const std::string& err);

}  // namespace out_portaudio_test

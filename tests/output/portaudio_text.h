// The texts that a failing open of the default device may give.
#pragma once

#include <string>
#include <vector>

namespace out_portaudio_test {

// "Audio stream open error: " + PortAudio's text for one of its error codes
// + "\n", for every code that PortAudio has a text for: which one a missing
// device gives is PortAudio's matter.
std::vector<std::string> openErrorTexts(const std::string& appended = "");

}  // namespace out_portaudio_test

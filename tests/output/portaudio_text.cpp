// The texts that a failing open of the default device may give.
#include "portaudio_text.h"

#include <portaudio.h>

#include <string_view>

namespace out_portaudio_test {

std::vector<std::string> openErrorTexts(const std::string& appended) {
    // PortAudio's error codes run up from paNotInitialized; past the last of
    // them it has only its text for an unknown code.
    const std::string_view unknown = Pa_GetErrorText(paNoError - 1);
    std::vector<std::string> texts;
    for (PaError code = paNotInitialized; code < paNoError; ++code) {
        const std::string_view text = Pa_GetErrorText(code);
        if (text != unknown) texts.push_back("Audio stream open error: " + std::string(text) + "\n" + appended);
    }
    return texts;
}

}  // namespace out_portaudio_test

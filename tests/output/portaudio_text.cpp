// The texts that PortAudio may give.
#include "portaudio_text.h"

#include <portaudio.h>

#include <regex>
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

std::string afterPortAudioLines(const std::string& err) {
    static const std::regex line("Expression '[^\n]*' failed in '[^\n']*', line: [0-9]+\n");
    std::size_t at = 0;
    std::smatch found;
    while (std::regex_search(err.begin() + static_cast<std::ptrdiff_t>(at), err.end(), found, line,
                             std::regex_constants::match_continuous))
        at += static_cast<std::size_t>(found.length(0));
    return err.substr(at);
}

}  // namespace out_portaudio_test

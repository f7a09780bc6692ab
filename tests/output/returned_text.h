// The module's returned texts, taken over by a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace out_portaudio_test {

// Frees a text that the module returned; nullopt for no text (success).
inline std::optional<std::string> taken(char* text) {
    if (text == nullptr) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

}  // namespace out_portaudio_test

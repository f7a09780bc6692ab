// The texts with which the module reports a failing PortAudio call.
#include "error_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace out_portaudio {

char* error_text(const char* stage, PaError code) { return error_text(stage, Pa_GetErrorText(code)); }

char* error_text(const char* stage, const char* detail) {
    char text[1024];
    std::snprintf(text, sizeof text, "%s error: %s\n", stage, detail);
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) {
        // A null return would read as success; the caller could not tell
        // that the sound never started or never stopped.
        std::fputs("Out of memory\n", stderr);
        std::exit(1);
    }
    std::memcpy(copy, text, size);
    return copy;
}

}  // namespace out_portaudio

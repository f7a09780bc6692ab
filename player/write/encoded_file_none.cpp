// The compressed formats in a player built without their encoders: a clear
// refusal, before anything is loaded; such a player writes WAV only.
#include "encoded_file.h"
#include "player_error.h"

namespace player {

bool encodersBuiltIn() { return false; }

void checkEncodedFormat(const char* name, OutputFormat) {
    error("Can't write %s: this tono-run was built without libsndfile, and writes .wav only", name);
}

void writeEncodedFile(tono_ctx*, int32_t, const char* name, OutputFormat format, unsigned) {
    checkEncodedFormat(name, format);
}

}  // namespace player

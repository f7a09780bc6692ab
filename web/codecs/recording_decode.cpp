// The codec module's decoder of recordings: the player's own
// (recording_decoder.h) over a file's bytes, its messages kept for the page.
#include "recording_decode.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "recording_decoder.h"
#include "session_time.h"

namespace {

struct Decoded {
    player::DecodedRecording recording;
    std::string message;
};

Decoded& theDecoded() {
    static Decoded* one = new Decoded;
    return *one;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t recording_decode(const unsigned char* bytes, int32_t size, const char* name) {
    Decoded& decoded = theDecoded();
    decoded.recording = {};
    decoded.message.clear();
    try {
        // The event line is not known here: the message stops before it,
        // and the engine puts the line after it when a session names it.
        decoded.recording = player::decodeRecordingBytes(bytes, static_cast<std::size_t>(size > 0 ? size : 0), name, "",
                                                         player::framesPerSecond);
        return 1;
    } catch (const std::bad_alloc&) {
        decoded.message = "Out of memory";
    } catch (const std::exception& refusal) {
        decoded.message = refusal.what();
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE const int16_t* recording_samples() { return theDecoded().recording.samples.data(); }

EMSCRIPTEN_KEEPALIVE int32_t recording_channels() { return theDecoded().recording.channels; }

EMSCRIPTEN_KEEPALIVE int32_t recording_frames() { return theDecoded().recording.frames; }

EMSCRIPTEN_KEEPALIVE void recording_release() { theDecoded().recording = {}; }

EMSCRIPTEN_KEEPALIVE const char* recording_message() { return theDecoded().message.c_str(); }

}  // extern "C"

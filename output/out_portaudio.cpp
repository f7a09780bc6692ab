// Live playback of an engine context on the default audio output device
// through PortAudio: one stream per process, rendered by the engine from
// PortAudio's audio thread.
#include "out_portaudio.h"

#include <portaudio.h>

#include <chrono>
#include <cstdint>

#include "bounded_teardown.h"
#include "default_device.h"
#include "error_text.h"
#include "host_chatter.h"
#include "portaudio_chatter.h"

namespace {

using out_portaudio::error_text;

// The module's one stream: null while none is open. Only a successful open
// sets it, and it goes back to null only once the stream has been closed.
PaStream* stream = nullptr;

// Runs on PortAudio's audio thread for every buffer that the device wants.
// The stream's samples are interleaved signed 16-bit stereo, the engine's own
// output layout, so the engine renders straight into PortAudio's buffer:
// nothing is converted, copied, allocated, locked, read or written here.
int callback(const void* input, void* output, unsigned long frameCount,
             const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
             void* userData) {
    static_cast<void>(input);
    static_cast<void>(timeInfo);
    static_cast<void>(statusFlags);
    tono_gen(static_cast<tono_ctx*>(userData), static_cast<int16_t*>(output),
             static_cast<int32_t>(frameCount));
    return paContinue;
}

// Ends the stream within `bound`, and terminates PortAudio after it if
// `terminate`. The stream stays the module's only while it is known to
// be open: a teardown given up on keeps it to itself.
char* end_stream(out_portaudio::Ending ending, bool terminate, std::chrono::seconds bound) {
    if (stream == nullptr) return nullptr;
    const out_portaudio::TeardownOutcome outcome = out_portaudio::tear_down(stream, ending, terminate, bound);
    if (outcome.closed || !outcome.finished) stream = nullptr;
    if (outcome.code != paNoError) return error_text(outcome.stage, outcome.code);
    return nullptr;
}

}  // namespace

extern "C" char* tono_pa_start(tono_ctx* ctx) {
    if (stream != nullptr) {
        if (char* text = tono_pa_stop()) return text;
    }
    // The work of a stop or abort that gave up waiting may still be inside
    // PortAudio.
    const out_portaudio::TeardownOutcome earlier = out_portaudio::settle_unfinished_teardown();
    if (!earlier.finished) return error_text(earlier.stage, earlier.code);
    // The host libraries probe for devices inside Pa_Initialize.
    out_portaudio::quiet_host_chatter();
    out_portaudio::quiet_portaudio_chatter();
    if (const char* missing = out_portaudio::missing_default_device()) return error_text("Audio stream open", missing);
    PaError code = Pa_Initialize();
    if (code != paNoError) return error_text("PortAudio initialization", code);

    // A failed open may leave anything in its out parameter: `stream` only
    // takes a stream that was really opened.
    PaStream* opened = nullptr;
    code = Pa_OpenDefaultStream(&opened, 0, 2, paInt16, tono_rate(ctx), paFramesPerBufferUnspecified,
                                callback, ctx);
    if (code != paNoError) return error_text("Audio stream open", code);
    stream = opened;

    code = Pa_StartStream(stream);
    if (code != paNoError) {
        // A stream that never ran cannot be stopped, only closed: left open,
        // it would fail every later stop and start of the module.
        char* text = error_text("Audio stream start", code);
        if (Pa_CloseStream(stream) == paNoError) {
            stream = nullptr;
            Pa_Terminate();
        }
        return text;
    }
    return nullptr;
}

// The stop returns once the buffers handed to the device have played and the
// callback has run for the last time, or with a text when the device does not
// take them within the bound.
extern "C" char* tono_pa_stop(void) {
    return end_stream(out_portaudio::Ending::drain, true, out_portaudio::stopBound);
}

extern "C" char* tono_pa_abort(void) {
    return end_stream(out_portaudio::Ending::discard, true, out_portaudio::abortBound);
}

extern "C" char* tono_pa_abandon(void) {
    return end_stream(out_portaudio::Ending::discard, false, out_portaudio::abortBound);
}

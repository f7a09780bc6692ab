// Live playback of an engine context on the default audio output device
// through PortAudio: one stream per process, rendered by the engine from
// PortAudio's audio thread.
#include "out_portaudio.h"

#include <portaudio.h>

#include <chrono>
#include <cstdint>

#include "bounded_teardown.h"
#include "diagnostics.h"
#include "error_text.h"

namespace {

using out_portaudio::error_text;

// The module's one stream: null while none is open. Only a successful open
// sets it, and it goes back to null only once the stream has been closed, so
// that while it is set a callback may still come.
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
// `terminate`. A teardown that is still under way when the bound passes
// keeps the stream the module's, and the next call waits for that one.
char* end_stream(out_portaudio::ending how, bool terminate, std::chrono::seconds bound) {
    if (stream == nullptr) return nullptr;
    const out_portaudio::teardown_outcome outcome = out_portaudio::tear_down(stream, how, terminate, bound);
    if (outcome.closed) stream = nullptr;
    if (outcome.code != paNoError) return error_text(outcome.stage, outcome.code);
    return nullptr;
}

// Initializes PortAudio with the diagnostics quiet: the host libraries
// already probe for devices inside Pa_Initialize.
char* initialize() {
    out_portaudio::quiet_diagnostics();
    if (const char* missing = out_portaudio::missing_default_device()) {
        out_portaudio::restore_diagnostics();
        return error_text("Audio stream open", missing);
    }
    const PaError code = Pa_Initialize();
    if (code != paNoError) {
        out_portaudio::restore_diagnostics();
        return error_text("PortAudio initialization", code);
    }
    return nullptr;
}

}  // namespace

extern "C" char* tono_pa_start(tono_ctx* ctx) {
    // The old stream, or a teardown of it still under way, is dealt with
    // first: while it may still render, nothing new may be opened.
    if (char* text = tono_pa_stop()) return text;
    if (char* text = initialize()) return text;

    // A failed open may leave anything in its out parameter: `stream` only
    // takes a stream that was really opened.
    PaStream* opened = nullptr;
    PaError code = Pa_OpenDefaultStream(&opened, 0, 2, paInt16, tono_rate(ctx), paFramesPerBufferUnspecified,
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
            out_portaudio::restore_diagnostics();
        }
        return text;
    }
    return nullptr;
}

// The stop returns once the buffers handed to the device have played and the
// callback has run for the last time, or with a text while the stream may
// still render.
extern "C" char* tono_pa_stop(void) {
    return end_stream(out_portaudio::ending::drain, true, out_portaudio::stop_bound);
}

extern "C" char* tono_pa_abort(void) {
    return end_stream(out_portaudio::ending::discard, true, out_portaudio::abort_bound);
}

extern "C" char* tono_pa_abandon(void) {
    return end_stream(out_portaudio::ending::discard, false, out_portaudio::abort_bound);
}

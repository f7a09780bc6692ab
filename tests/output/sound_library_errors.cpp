// The host's own handlers for the sound libraries' diagnostics.
#include "sound_library_errors.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <atomic>

namespace out_portaudio_test {
namespace {

// Shared by the whole process because the handler is a plain function without a context argument;
// atomic, as errors may be reported from an audio thread.
std::atomic<int> alsaCount{0};

void countAlsaError(const char*, int, const char*, int, const char*, ...) { ++alsaCount; }
void hostJackError(const char*) {}
void hostJackInfo(const char*) {}

}  // namespace

HostHandlers::HostHandlers() {
    alsaCount = 0;
    snd_lib_error_set_handler(countAlsaError);
    jack_set_error_function(hostJackError);
    jack_set_info_function(hostJackInfo);
}

HostHandlers::~HostHandlers() {
    // Null puts the library's default handler back.
    snd_lib_error_set_handler(nullptr);
    jack_set_error_function(nullptr);
    jack_set_info_function(nullptr);
}

bool HostHandlers::installed() const {
    // Compares the libraries' current handler pointers, so a single one still replaced makes this
    // false.
    return snd_lib_error == countAlsaError && jack_error_callback == hostJackError &&
           jack_info_callback == hostJackInfo;
}

int HostHandlers::alsaErrors() const { return alsaCount; }

void provokeAlsaError() {
    snd_pcm_t* pcm = nullptr;
    // Relies on there being no card 99: the failed open is what reports the error.
    if (snd_pcm_open(&pcm, "hw:99", SND_PCM_STREAM_PLAYBACK, 0) == 0) snd_pcm_close(pcm);
}

}  // namespace out_portaudio_test

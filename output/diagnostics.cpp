// Keeping the diagnostics of PortAudio and of the host audio libraries off
// standard error, through each library's own hook where it has one. Only the
// printing is turned off: every failure still reaches PortAudio as an error
// code, and from it the module's error text. A shared PortAudio that exports
// no hook (Debian's libportaudio2) keeps its own few lines, which it prints
// from its audio thread when a device fails while it plays.
#include "diagnostics.h"

#if defined(OUT_PORTAUDIO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
#include <jack/jack.h>
#endif

#if defined(OUT_PORTAUDIO_HAVE_DEBUG_PRINT_HOOK)
// PortAudio's hook for its diagnostics: exported by some of its builds (a
// static library has it), and declared by none of its installed headers.
// The build looks for it in the PortAudio it links with.
extern "C" {
typedef void (*PaUtilLogCallback)(const char* log);
void PaUtil_SetDebugPrintFunction(PaUtilLogCallback cb);
}
#endif

namespace out_portaudio {
namespace {

// Quiet calls not yet matched by a restore.
int holders = 0;

#if defined(OUT_PORTAUDIO_HAVE_ALSA)
// What the host had; the sound library's own default while it set none.
snd_lib_error_handler_t host_alsa_handler = nullptr;

// The handler has a printf-like tail; none of it is used.
void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}
#endif

#if defined(OUT_PORTAUDIO_HAVE_JACK)
void (*host_jack_error)(const char*) = nullptr;
void (*host_jack_info)(const char*) = nullptr;

void drop_jack_message(const char*) {}
#endif

#if defined(OUT_PORTAUDIO_HAVE_DEBUG_PRINT_HOOK)
void drop_portaudio_message(const char*) {}
#endif

void quiet_all() {
#if defined(OUT_PORTAUDIO_HAVE_ALSA)
    host_alsa_handler = snd_lib_error;
    snd_lib_error_set_handler(drop_alsa_message);
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
    host_jack_error = jack_error_callback;
    host_jack_info = jack_info_callback;
    jack_set_error_function(drop_jack_message);
    jack_set_info_function(drop_jack_message);
#endif
#if defined(OUT_PORTAUDIO_HAVE_DEBUG_PRINT_HOOK)
    PaUtil_SetDebugPrintFunction(drop_portaudio_message);
#endif
}

void restore_all() {
#if defined(OUT_PORTAUDIO_HAVE_ALSA)
    snd_lib_error_set_handler(host_alsa_handler);
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
    jack_set_error_function(host_jack_error);
    jack_set_info_function(host_jack_info);
#endif
#if defined(OUT_PORTAUDIO_HAVE_DEBUG_PRINT_HOOK)
    // PortAudio's own printing again: what it had before cannot be read.
    PaUtil_SetDebugPrintFunction(nullptr);
#endif
}

}  // namespace

void quiet_diagnostics() {
    if (holders++ == 0) quiet_all();
}

void restore_diagnostics() {
    if (holders > 0 && --holders == 0) restore_all();
}

const char* missing_default_device() {
#if defined(OUT_PORTAUDIO_HAVE_ALSA)
    // PortAudio's listing of the sound library's devices (19.6) fails an
    // assertion, ending the process, on a configuration without a default
    // pcm: ALSA_CONFIG_PATH pointing at an empty file shows it while this
    // check is left out. The configuration is read as
    // PortAudio will read it (ALSA_CONFIG_PATH included), and the sound
    // library keeps it for PortAudio's own use; one that cannot be read at
    // all PortAudio reports as a failure of its own.
    if (snd_config_update() < 0) return nullptr;
    snd_config_t* node = nullptr;
    if (snd_config_search(snd_config, "pcm.default", &node) < 0)
        return "No default output device in the ALSA configuration";
#endif
    return nullptr;
}

}  // namespace out_portaudio

// Keeping the diagnostics of PortAudio and of the host audio libraries off
// standard error, through each library's own hook where it has one. Only the
// printing is turned off: every failure still reaches PortAudio as an error
// code, and from it the module's error text.
#include "diagnostics.h"

#include <portaudio.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>

#if defined(OUT_PORTAUDIO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
#include <jack/jack.h>
#endif
#if defined(OUT_PORTAUDIO_REDIRECT_IMPORTS)
#include "import_slots.h"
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

#if defined(OUT_PORTAUDIO_REDIRECT_IMPORTS) && defined(__GLIBC__)
// The C library's checking forms of the printing calls, which a program
// built with _FORTIFY_SOURCE calls in place of the plain ones.
extern "C" int __vfprintf_chk(std::FILE* stream, int flag, const char* format, std::va_list args);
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

#if defined(OUT_PORTAUDIO_REDIRECT_IMPORTS)
// A shared PortAudio without an exported hook prints its diagnostics with
// the C library's vfprintf on standard error. Debian's 19.6 does: `nm -D
// libportaudio.so.2 | grep PaUtil_SetDebugPrintFunction` finds no hook, and
// `readelf -rW libportaudio.so.2 | grep printf` shows the slot it prints
// through. Its calls of the printing functions, in every form a build of it
// may use, come here instead, and whatever they send elsewhere than to
// standard error goes on.
int drop_vfprintf(std::FILE* stream, const char* format, std::va_list args) {
    return stream == stderr ? 0 : std::vfprintf(stream, format, args);
}

int drop_fprintf(std::FILE* stream, const char* format, ...) {
    if (stream == stderr) return 0;
    std::va_list args;
    va_start(args, format);
    const int written = std::vfprintf(stream, format, args);
    va_end(args);
    return written;
}

#if defined(__GLIBC__)
int drop_vfprintf_chk(std::FILE* stream, int flag, const char* format, std::va_list args) {
    return stream == stderr ? 0 : __vfprintf_chk(stream, flag, format, args);
}

int drop_fprintf_chk(std::FILE* stream, int flag, const char* format, ...) {
    if (stream == stderr) return 0;
    std::va_list args;
    va_start(args, format);
    const int written = __vfprintf_chk(stream, flag, format, args);
    va_end(args);
    return written;
}
#endif

const import_redirect printing[] = {
    {"vfprintf", reinterpret_cast<void*>(&drop_vfprintf)},
    {"fprintf", reinterpret_cast<void*>(&drop_fprintf)},
#if defined(__GLIBC__)
    {"__vfprintf_chk", reinterpret_cast<void*>(&drop_vfprintf_chk)},
    {"__fprintf_chk", reinterpret_cast<void*>(&drop_fprintf_chk)},
#endif
};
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
#elif defined(OUT_PORTAUDIO_REDIRECT_IMPORTS)
    redirect_imports(reinterpret_cast<const void*>(&Pa_Initialize), printing, std::size(printing));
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
#elif defined(OUT_PORTAUDIO_REDIRECT_IMPORTS)
    undo_import_redirects();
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

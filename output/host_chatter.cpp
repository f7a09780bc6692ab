// Keeps the host audio libraries from printing on standard error, through
// each library's own hook for its diagnostics. Only the printing is turned
// off: every failure still reaches PortAudio as an error code, and from it
// the module's error text.
#include "host_chatter.h"

#if defined(OUT_PORTAUDIO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
#include <jack/jack.h>
#endif

namespace out_portaudio {
namespace {

#if defined(OUT_PORTAUDIO_HAVE_ALSA)
// The sound library's handler has a printf-like tail; none of it is used.
void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}
#endif

#if defined(OUT_PORTAUDIO_HAVE_JACK)
void drop_jack_message(const char*) {}
#endif

}  // namespace

void quiet_host_chatter() {
#if defined(OUT_PORTAUDIO_HAVE_ALSA)
    snd_lib_error_set_handler(drop_alsa_message);
#endif
#if defined(OUT_PORTAUDIO_HAVE_JACK)
    jack_set_error_function(drop_jack_message);
    jack_set_info_function(drop_jack_message);
#endif
}

}  // namespace out_portaudio

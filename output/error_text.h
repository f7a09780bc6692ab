// The texts with which the module reports a failing PortAudio call.
#pragma once

#include <portaudio.h>

namespace out_portaudio {

// "<stage> error: <PortAudio's text for code>\n", cut at 1023 characters,
// as a malloc'ed text that the caller releases with free(). Lack of memory
// for it is fatal, as everywhere in the system: "Out of memory" on standard
// error and exit status 1.
char* error_text(const char* stage, PaError code);

// The same with a text of the module's own in place of PortAudio's, for a
// failure that the module finds before PortAudio could report it.
char* error_text(const char* stage, const char* detail);

}  // namespace out_portaudio

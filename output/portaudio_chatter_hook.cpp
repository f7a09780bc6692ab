// PortAudio's diagnostics go through its debug-print hook, which drops them.
// The library exports the hook, but its installed headers do not declare it.
#include "portaudio_chatter.h"

extern "C" {
typedef void (*PaUtilLogCallback)(const char* log);
void PaUtil_SetDebugPrintFunction(PaUtilLogCallback cb);
}

namespace out_portaudio {
namespace {

void drop_portaudio_message(const char*) {}

}  // namespace

void quiet_portaudio_chatter() { PaUtil_SetDebugPrintFunction(drop_portaudio_message); }

}  // namespace out_portaudio

// Ctrl-C and termination requests while the session is played or written.
#include "stop_signal.h"

#include <csignal>
#include <cstdlib>

namespace player {

namespace {

volatile std::sig_atomic_t requested = 0;
// Whether catchStopSignals() has been called, and whether a hold is on.
bool catching = false;
volatile std::sig_atomic_t held = 0;

void onStopSignal(int signal) {
    if (requested == 0) requested = signal;
    // Only the first one is caught, unless a hold is on: should the stop
    // itself hang, the next Ctrl-C still ends the process. Installed again
    // either way, since some runtimes reset the handler before calling it.
    std::signal(signal, held != 0 ? onStopSignal : SIG_DFL);
}

}  // namespace

void catchStopSignals() {
    catching = true;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int stopSignal() { return requested; }

StopSignalsHeld::StopSignalsHeld() {
    held = 1;
    if (catching) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
}

StopSignalsHeld::~StopSignalsHeld() {
    held = 0;
    if (catching && requested != 0) std::signal(requested, SIG_DFL);
}

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

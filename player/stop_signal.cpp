// Ctrl-C and termination requests while the session is played or written.
#include "stop_signal.h"

#include <csignal>
#include <cstdlib>

namespace player {

namespace {

volatile std::sig_atomic_t requested = 0;

void onStopSignal(int signal) {
    requested = signal;
    // Only the first one is caught: should the stop itself hang, the next
    // Ctrl-C still ends the process.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void catchStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int stopSignal() { return requested; }

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

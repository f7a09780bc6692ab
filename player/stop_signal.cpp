// Ctrl-C and termination requests while the session is played or written.
#include "stop_signal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace player {

namespace {

// The signal lands on any thread that takes it, a render or audio thread as
// well as the main one, which reads it: so an atomic, lock-free as a signal
// handler needs, rather than a flag that only its own thread may read.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Whether catchStopSignals() has been called, and whether a hold is on.
bool catching = false;
std::atomic<int> held{0};

void onStopSignal(int signal) {
    int none = 0;
    requested.compare_exchange_strong(none, signal);  // the first one counts
    // Only the first one is caught, unless a hold is on: should the stop
    // itself hang, the next Ctrl-C still ends the process. Installed again
    // either way, since some runtimes reset the handler before calling it.
    std::signal(signal, held.load() != 0 ? onStopSignal : SIG_DFL);
}

}  // namespace

void catchStopSignals() {
    catching = true;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int stopSignal() { return requested.load(); }

StopSignalsHeld::StopSignalsHeld() {
    held.store(1);
    if (catching) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
}

StopSignalsHeld::~StopSignalsHeld() {
    held.store(0);
    if (const int signal = requested.load(); catching && signal != 0) std::signal(signal, SIG_DFL);
}

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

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

void onStopSignal(int signal) {
    requested.store(signal);
    // Only the first one is caught: should the stop itself hang, the next
    // Ctrl-C still ends the process.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void catchStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int stopSignal() { return requested.load(); }

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

// Ctrl-C and termination requests while the session is played or written:
// what they mean to the player; the system calls behind them are in
// stop_signal_posix.cpp and stop_signal_windows.cpp.
#include "stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "stop_signal_os.h"

namespace player {

namespace {

// The signal lands on any thread that takes it, a render or audio thread as
// well as the main one, which reads it: so an atomic, lock-free as a signal
// handler needs, rather than a flag that only its own thread may read.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Whether catchStopSignals() has been called, and whether a hold is on.
bool catching = false;
// The stop signals that were ignored when the player started (Ctrl-C in a
// background job of a script): they stay ignored, as the one who started
// the player asked.
bool ignoredInterrupt = false;
bool ignoredTermination = false;
std::atomic<int> held{0};
// Whether a stop keeps interrupting the main thread's blocking calls.
std::atomic<int> interrupting{0};

bool stopAsked() { return requested.load() != 0; }

void onStopSignal(int signal) {
    const int saved = errno;
    int none = 0;
    requested.compare_exchange_strong(none, signal);  // the first one counts
    // Only the first one is caught, unless a hold is on: should the stop
    // itself hang, the next Ctrl-C still ends the process. Installed again
    // either way, since some runtimes reset the handler before calling it.
    installStopHandler(signal, held.load() != 0 ? onStopSignal : SIG_DFL);
    if (interrupting.load() != 0) interruptAgainSoon();
    errno = saved;
}

// Puts onStopSignal in place for each stop signal that is not to be left
// ignored.
void catchEachStopSignal() {
    if (!ignoredInterrupt) installStopHandler(SIGINT, onStopSignal);
    if (!ignoredTermination) installStopHandler(SIGTERM, onStopSignal);
}

}  // namespace

void catchStopSignals() {
    if (!catching) {
        ignoredInterrupt = isIgnored(SIGINT);
        ignoredTermination = isIgnored(SIGTERM);
    }
    catching = true;
    catchEachStopSignal();
}

void stopInterruptsBlockedCalls() {
    interruptBlockedCalls(stopAsked);
    interrupting.store(1);
    // A stop that came before this interrupted nothing yet.
    if (stopAsked()) interruptAgainSoon();
}

int stopSignal() { return requested.load(); }

bool interruptedByStop(int error) { return isInterruptedCall(error) && stopAsked(); }

std::FILE* openUnlessStopped(const char* name, const char* mode) {
    for (;;) {
        std::FILE* file = std::fopen(name, mode);
        if (file != nullptr) return file;
        if (interruptedByStop(errno)) exitForSignal(stopSignal());
        if (isInterruptedCall(errno)) continue;
        return nullptr;
    }
}

StopSignalsHeld::StopSignalsHeld() {
    held.store(1);
    if (catching) catchEachStopSignal();
}

StopSignalsHeld::~StopSignalsHeld() {
    held.store(0);
    if (const int signal = requested.load(); catching && signal != 0) installStopHandler(signal, SIG_DFL);
}

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

// Ctrl-C and termination requests while the session is played or written.
#include "stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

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
// Whether a stop keeps interrupting the main thread's blocking calls.
std::atomic<int> interrupting{0};

void onStopSignal(int signal);

// Without SA_RESTART: a call that blocks (the open of a FIFO nobody reads,
// a write into a pipe whose reader stopped) returns EINTR when a stop
// comes, instead of going on waiting.
void install(int signal, void (*handler)(int)) {
#ifdef _WIN32
    std::signal(signal, handler);
#else
    struct sigaction action {};
    action.sa_handler = handler;
    // Each stop signal waits while the handler of the other runs: two that
    // are pending at once would otherwise reach their handlers last first.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
#endif
}

#ifndef _WIN32
// A stop that came just before the main thread entered a blocking call
// interrupted nothing: the alarm, a second on and again every second until
// the process ends, interrupts that call too.
void onAlarm(int) {
    const int saved = errno;
    if (requested.load() != 0) alarm(1);
    errno = saved;
}
#endif

void onStopSignal(int signal) {
    const int saved = errno;
    int none = 0;
    requested.compare_exchange_strong(none, signal);  // the first one counts
    // Only the first one is caught, unless a hold is on: should the stop
    // itself hang, the next Ctrl-C still ends the process. Installed again
    // either way, since some runtimes reset the handler before calling it.
    install(signal, held.load() != 0 ? onStopSignal : SIG_DFL);
#ifndef _WIN32
    if (interrupting.load() != 0) alarm(1);
#endif
    errno = saved;
}

}  // namespace

void catchStopSignals() {
    catching = true;
    install(SIGINT, onStopSignal);
    install(SIGTERM, onStopSignal);
}

void stopInterruptsBlockedCalls() {
#ifndef _WIN32
    install(SIGALRM, onAlarm);
    interrupting.store(1);
    // A stop that came before this interrupted nothing yet.
    if (requested.load() != 0) alarm(1);
#endif
}

int stopSignal() { return requested.load(); }

bool interruptedByStop(int error) {
#ifdef _WIN32
    (void)error;
    return false;
#else
    return error == EINTR && stopSignal() != 0;
#endif
}

std::FILE* openUnlessStopped(const char* name, const char* mode) {
    for (;;) {
        std::FILE* file = std::fopen(name, mode);
        if (file != nullptr) return file;
        if (interruptedByStop(errno)) exitForSignal(stopSignal());
#ifndef _WIN32
        if (errno == EINTR) continue;
#endif
        return nullptr;
    }
}

StopSignalsHeld::StopSignalsHeld() {
    held.store(1);
    if (catching) {
        install(SIGINT, onStopSignal);
        install(SIGTERM, onStopSignal);
    }
}

StopSignalsHeld::~StopSignalsHeld() {
    held.store(0);
    if (const int signal = requested.load(); catching && signal != 0) install(signal, SIG_DFL);
}

void exitForSignal(int signal) { std::exit(128 + signal); }

}  // namespace player

// The stop signals on POSIX systems: sigaction() without SA_RESTART, and an
// alarm that interrupts the main thread's blocking calls.
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>

#include "stop_signal.h"
#include "stop_signal_os.h"

namespace player {

namespace {

bool (*askedToStop)() = nullptr;

// A stop that came just before the main thread entered a blocking call
// interrupted nothing: the alarm, a second on and again every second until
// the process ends, interrupts that call too.
void onAlarm(int) {
    const int saved = errno;
    if (askedToStop != nullptr && askedToStop()) alarm(1);
    errno = saved;
}

}  // namespace

// Without SA_RESTART: a call that blocks (the open of a FIFO nobody reads,
// a write into a pipe whose reader stopped) returns EINTR when a stop
// comes, instead of going on waiting.
void installStopHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Each stop signal waits while the handler of the other runs: two that
    // are pending at once would otherwise reach their handlers last first.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

bool isIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void interruptBlockedCalls(bool (*stopAsked)()) {
    askedToStop = stopAsked;
    installStopHandler(SIGALRM, onAlarm);
}

void interruptAgainSoon() { alarm(1); }

bool isInterruptedCall(int error) { return error == EINTR; }

StopSignalsDeferred::StopSignalsDeferred() {
    static_assert(sizeof(sigset_t) <= sizeof before_ && alignof(sigset_t) <= alignof(std::max_align_t));
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &stops, new (before_) sigset_t);
}

StopSignalsDeferred::~StopSignalsDeferred() {
    pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<const sigset_t*>(before_)), nullptr);
}

}  // namespace player

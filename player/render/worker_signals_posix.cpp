// Threads of the render that leave the stop signals to the main thread.
#include <pthread.h>

#include <csignal>
#include <new>

#include "worker_signals.h"

namespace player {

NewThreadsLeaveStopSignals::NewThreadsLeaveStopSignals() {
    static_assert(sizeof(sigset_t) <= sizeof before_ && alignof(sigset_t) <= alignof(std::max_align_t));
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &stops, new (before_) sigset_t);
}

NewThreadsLeaveStopSignals::~NewThreadsLeaveStopSignals() {
    pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<const sigset_t*>(before_)), nullptr);
}

}  // namespace player

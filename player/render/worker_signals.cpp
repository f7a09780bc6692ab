// Threads of the render that leave the stop signals to the main thread.
#include "worker_signals.h"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace player {

#ifndef _WIN32

NewThreadsLeaveStopSignals::NewThreadsLeaveStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

NewThreadsLeaveStopSignals::~NewThreadsLeaveStopSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

#else

NewThreadsLeaveStopSignals::NewThreadsLeaveStopSignals() = default;
NewThreadsLeaveStopSignals::~NewThreadsLeaveStopSignals() = default;

#endif

}  // namespace player

// The render and encoder threads leave the stop signals (SIGINT, SIGTERM and
// the alarm that follows a stop) to the main thread: it makes the calls that
// can block for good, the open and the writes of the output, and only a
// signal that lands on the thread blocked in such a call interrupts it.
#pragma once

#include <cstddef>

namespace player {

// While one lives, the calling thread blocks the stop signals, so that the
// threads it starts meanwhile are born blocking them, for their whole life;
// then its own mask is as before, and a signal that came meanwhile is taken.
// Does nothing on Windows, whose stop comes on a thread of its own.
class NewThreadsLeaveStopSignals {
public:
    NewThreadsLeaveStopSignals();
    ~NewThreadsLeaveStopSignals();
    NewThreadsLeaveStopSignals(const NewThreadsLeaveStopSignals&) = delete;
    NewThreadsLeaveStopSignals& operator=(const NewThreadsLeaveStopSignals&) = delete;

private:
    // The thread's mask from before, in room that fits the system's own
    // type for it (unused where there is none).
    alignas(std::max_align_t) unsigned char before_[128];
};

}  // namespace player

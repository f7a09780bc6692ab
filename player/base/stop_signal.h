// Ctrl-C (SIGINT) and termination requests (SIGTERM) while the session is
// played or written: noticed rather than obeyed at once, so that the output
// can be ended cleanly.
#pragma once

#include <cstddef>
#include <cstdio>

namespace player {

// From here on, the first SIGINT or SIGTERM only records itself; a second
// one of the same kind ends the process at once, for a stop that hangs.
void catchStopSignals();

// From here on, a stop also interrupts whatever call the main thread is
// blocked in, one entered just after the signal too: a second after the
// stop, and every second after that until the process ends. For writing a
// file, whose open and writes may block for good; the render and encoder
// threads leave the stop signals to the main thread (worker_signals.h).
void stopInterruptsBlockedCalls();

// 0 while no stop was asked for; then the number of the first signal that
// asked.
int stopSignal();

// Whether a call that failed with `error` (an errno value) was cut short by
// a stop: interrupted while a stop is asked for. Such a call ends the output
// as a stop does, not as a failure.
bool interruptedByStop(int error);

// Opens `name` as fopen() does. An open that blocks, such as that of a FIFO
// nobody reads yet, ends the process with the stop's status when a stop
// interrupts it (nothing was written); one interrupted by anything else is
// tried again. An open that does not block goes ahead after a stop too, so
// that the stopped output is still a valid file. Null when the file cannot
// be opened, errno saying why.
std::FILE* openUnlessStopped(const char* name, const char* mode);

// While one lives, every stop signal is only recorded, a second one too:
// for a short piece of work that must not be cut off half done, such as
// mending a file's header. Afterwards a second signal of the kind that
// came first ends the process at once again.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

// While one lives, the stop signals wait for the calling thread (they are
// blocked for it), and a stop that comes meanwhile is taken when it ends:
// for a library call that a signal would cut short into a failure of its
// own, such as the opening of the audio stream, whose sound server's waits
// fail when interrupted. The threads started meanwhile block them for their
// whole life. Does nothing on Windows, whose stop comes on a thread of its
// own and interrupts no call.
class StopSignalsDeferred {
public:
    StopSignalsDeferred();
    ~StopSignalsDeferred();
    StopSignalsDeferred(const StopSignalsDeferred&) = delete;
    StopSignalsDeferred& operator=(const StopSignalsDeferred&) = delete;

private:
    // The thread's mask from before, in room that fits the system's own
    // type for it (unused where there is none).
    alignas(std::max_align_t) unsigned char before_[128];
};

// Ends the process with the status that shells give a process ended by
// `signal`: 128 plus its number (130 for SIGINT, 143 for SIGTERM).
[[noreturn]] void exitForSignal(int signal);

}  // namespace player

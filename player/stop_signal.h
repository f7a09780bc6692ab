// Ctrl-C (SIGINT) and termination requests (SIGTERM) while the session is
// played or written: noticed rather than obeyed at once, so that the output
// can be ended cleanly.
#pragma once

namespace player {

// From here on, the first SIGINT or SIGTERM only records itself; a second
// one of the same kind ends the process at once, for a stop that hangs.
void catchStopSignals();

// 0 while no stop was asked for; then the number of the first signal that
// asked.
int stopSignal();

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

// Ends the process with the status that shells give a process ended by
// `signal`: 128 plus its number (130 for SIGINT, 143 for SIGTERM).
[[noreturn]] void exitForSignal(int signal);

}  // namespace player

// The stop signals on Windows: the C runtime's signal(), whose Ctrl-C
// handler runs on a thread of its own and interrupts no call, so there is
// nothing to cut short.
#include <csignal>

#include "stop_signal.h"
#include "stop_signal_os.h"

namespace player {

void installStopHandler(int signal, void (*handler)(int)) { std::signal(signal, handler); }

// signal() tells the handler only by replacing it: the one it gives back
// is put back at once.
bool isIgnored(int signal) {
    const auto previous = std::signal(signal, SIG_IGN);
    if (previous != SIG_ERR && previous != SIG_IGN) std::signal(signal, previous);
    return previous == SIG_IGN;
}

void interruptBlockedCalls(bool (*)()) {}

void interruptAgainSoon() {}

bool isInterruptedCall(int) { return false; }

StopSignalsDeferred::StopSignalsDeferred() : before_{} {}

StopSignalsDeferred::~StopSignalsDeferred() = default;

}  // namespace player

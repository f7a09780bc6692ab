// The stop signals on Windows: the C runtime's signal(), whose Ctrl-C
// handler runs on a thread of its own and interrupts no call, so there is
// nothing to cut short.
#include <csignal>

#include "stop_signal_os.h"

namespace player {

void installStopHandler(int signal, void (*handler)(int)) { std::signal(signal, handler); }

void interruptBlockedCalls(bool (*)()) {}

void interruptAgainSoon() {}

bool isInterruptedCall(int) { return false; }

}  // namespace player

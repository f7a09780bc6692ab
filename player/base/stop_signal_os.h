// The operating system's side of the stop signals: how a handler is put in
// place and how a blocked call is cut short. One file of them per system.
#pragma once

namespace player {

// Puts `handler` in place for `signal`, so that a call blocked when it comes
// returns interrupted rather than going on waiting where the system can do
// that.
void installStopHandler(int signal, void (*handler)(int));

// Whether `signal` is ignored as the process stands: as a shell starts a
// background job of a script, with Ctrl-C ignored.
bool isIgnored(int signal);

// From here on, a blocked call of the main thread is interrupted a second
// from now, and every second after that for as long as `stopAsked` says
// yes; it is called from a signal handler, so it must be safe there.
void interruptBlockedCalls(bool (*stopAsked)());

// Another interruption a second from now, once interruptBlockedCalls() is
// in place: for a stop that came just before a blocking call.
void interruptAgainSoon();

// Whether a call that failed with `error` (an errno value) was interrupted
// by a signal.
bool isInterruptedCall(int error);

}  // namespace player

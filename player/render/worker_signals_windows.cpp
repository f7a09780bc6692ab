// Windows's stop comes on a thread of its own: no thread has signals to
// leave.
#include "worker_signals.h"

namespace player {

NewThreadsLeaveStopSignals::NewThreadsLeaveStopSignals() = default;
NewThreadsLeaveStopSignals::~NewThreadsLeaveStopSignals() = default;

}  // namespace player

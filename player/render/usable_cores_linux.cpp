// The cores this process may run on, from its affinity mask.
#include "usable_cores.h"

#include <sched.h>

namespace player {

unsigned affinityCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // A machine of more cores than a cpu_set_t holds answers EINVAL: then
    // the machine's count serves.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(CPU_COUNT(&cores));
    return 0;
}

}  // namespace player

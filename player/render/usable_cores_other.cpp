// The cores this process may run on: a system without an affinity mask of
// the Linux kind does not say, and the machine's count serves.
#include "usable_cores.h"

namespace player {

unsigned affinityCores() { return 0; }

}  // namespace player

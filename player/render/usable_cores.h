// How many cores this process may run on, as its system says.
#pragma once

namespace player {

// The cores this process may run on, or 0 where the system does not say.
// Under `taskset` or in a container's cpuset there can be far fewer of them
// than the machine has, and a render thread for each of the machine's would
// only take turns with the others.
unsigned affinityCores();

}  // namespace player

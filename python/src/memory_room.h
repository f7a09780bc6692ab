// How much memory a new array may take in this process: what the system
// has free, and no more than the process's address-space limit leaves.
#pragma once

#include <cstdint>

namespace zoverar_python {

// Bytes that an allocation of this process can still get, as far as the
// system tells (MemAvailable, and RLIMIT_AS less what the process maps).
uint64_t memoryRoom();

}  // namespace zoverar_python

// The memory room for a new array, from /proc and the process's limits.
#include "memory_room.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace zoverar_python {

namespace {

// A "Name:   N kB" field of a /proc file, in bytes; none when absent.
uint64_t procField(const char* file, const std::string& name) {
    std::ifstream in(file);
    const std::string key = name + ":";
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
    return std::numeric_limits<uint64_t>::max();
}

}  // namespace

uint64_t memoryRoom() {
    uint64_t room = procField("/proc/meminfo", "MemAvailable");
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t mapped = procField("/proc/self/status", "VmSize");
        const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
        room = std::min(room, mapped < cap ? cap - mapped : 0);
    }
    return room;
}

}  // namespace zoverar_python

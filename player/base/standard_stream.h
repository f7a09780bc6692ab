// The name that stands for a standard stream on the command line.
#pragma once

#include <cstring>

namespace player {

// Whether `name` is "-", which stands for standard input as the event file
// and for standard output as the file written.
inline bool isStandardStream(const char* name) { return std::strcmp(name, "-") == 0; }

}  // namespace player

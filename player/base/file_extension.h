// The extension of a file name, which picks the format of the files the
// player writes.
#pragma once

#include <string>

namespace player {

// The extension of the name's last part, dot included, in lower case: "" for
// none, and for a name that is nothing but a dot and what follows it (".png"
// names a file without an extension, as the system's path rules have it).
std::string fileExtension(const char* name);

}  // namespace player

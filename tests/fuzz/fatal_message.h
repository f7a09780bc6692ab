// The player's fatal messages as exceptions, for the fuzz targets: a message
// is an outcome of the input there, not the end of the process.
#pragma once

#include <string>

namespace player {

// What the player's error() would have printed, without its line feed.
struct FatalMessage {
    std::string text;
};

}  // namespace player

// The player's messages as exceptions, for the Python module: a refusal or a
// failure is raised in Python with the player's text, never the end of the
// interpreter.
#pragma once

#include <string>

namespace zoverar_python {

// What the player's error() would have printed, without its line feed.
struct PlayerMessage {
    std::string text;
};

}  // namespace zoverar_python

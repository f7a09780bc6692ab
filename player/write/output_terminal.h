// Whether the sound data would go into a terminal, which it must not.
#pragma once

namespace player {

// True when the output named on the command line ("-" for standard output)
// is a terminal: on Windows only a console counts, not every character
// device.
bool isTerminalOutput(const char* name);

}  // namespace player

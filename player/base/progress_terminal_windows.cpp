// The progress line's console on Windows, where a broken pipe is no signal
// but a failed write.
#include "progress_terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace player {

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void blankLineOnBrokenPipe() {}

void lineShownIs(std::size_t) {}

}  // namespace player

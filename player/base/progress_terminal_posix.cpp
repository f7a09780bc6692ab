// The progress line's terminal on POSIX systems.
#include "progress_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace player {

namespace {

// What blanks the line on the terminal, for a process that a broken pipe
// ends (a WAV stream whose reader has gone): written from the signal
// handler, which may call nothing but write. Empty while no line is shown.
char eraser[512];
volatile std::sig_atomic_t eraserLength = 0;

// Blanks the line, then ends the process as the broken pipe would have.
void onBrokenPipe(int signal) {
    if (eraserLength > 0 && write(STDERR_FILENO, eraser, static_cast<std::size_t>(eraserLength)) < 0) {
        // Nothing more can be done about it here.
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

bool standardErrorIsTerminal() { return isatty(fileno(stderr)) != 0; }

int terminalColumns() {
    winsize size{};
    if (ioctl(fileno(stderr), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void blankLineOnBrokenPipe() {
    struct sigaction previous {};
    if (sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, onBrokenPipe);
}

void lineShownIs(std::size_t columns) {
    eraserLength = 0;
    if (columns == 0 || columns + 2 > sizeof eraser) return;
    eraser[0] = '\r';
    std::memset(eraser + 1, ' ', columns);
    eraser[columns + 1] = '\r';
    eraserLength = static_cast<std::sig_atomic_t>(columns + 2);
}

}  // namespace player

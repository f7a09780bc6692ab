// A progress line on the terminal.
#include "progress_line.h"

#include <cstdio>

#include <algorithm>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "player_error.h"
#include "session_time.h"

namespace player {

namespace {

constexpr int barWidth = 30;
constexpr int minBarWidth = 5;  // a shorter bar tells too little

// The line on the terminal, for the message reporter to clear it first.
ProgressLine* active = nullptr;

void clearActive() {
    if (active != nullptr) active->clear();
}

// The columns of the terminal on standard error; 0 when it does not say.
int terminalColumns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (ioctl(fileno(stderr), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
#endif
}

#ifndef _WIN32
// What blanks the line on the terminal, for a process that a broken pipe
// ends (a WAV stream whose reader has gone): written from the signal
// handler, which may call nothing but write. Empty while no line is shown.
char eraser[512];
volatile std::sig_atomic_t eraserLength = 0;

void setEraser(std::size_t columns) {
    eraserLength = 0;
    if (columns == 0 || columns + 2 > sizeof eraser) return;
    eraser[0] = '\r';
    std::memset(eraser + 1, ' ', columns);
    eraser[columns + 1] = '\r';
    eraserLength = static_cast<std::sig_atomic_t>(columns + 2);
}

// Blanks the line, then ends the process as the broken pipe would have.
void onBrokenPipe(int signal) {
    if (eraserLength > 0 && write(STDERR_FILENO, eraser, static_cast<std::size_t>(eraserLength)) < 0) {
        // Nothing more can be done about it here.
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

// A session time of `frames` frames as mm:ss, or h:mm:ss from an hour on.
std::string progressClock(int64_t frames, bool withHours) {
    const int64_t seconds = frames > 0 ? frames / framesPerSecond : 0;
    return formatClock(false, seconds, {.hours = withHours, .minuteDigits = 2});
}

}  // namespace

ProgressLine::ProgressLine(int32_t total, std::chrono::milliseconds delay)
    : total_(total > 0 ? total : 1),
      enabled_(isatty(fileno(stderr)) != 0),
      showFrom_(std::chrono::steady_clock::now() + delay) {
    if (enabled_) {
        active = this;
        setBeforeMessage(clearActive);
#ifndef _WIN32
        // Only where nothing else has taken the signal.
        struct sigaction previous {};
        if (sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, onBrokenPipe);
#endif
    }
}

ProgressLine::~ProgressLine() {
    clear();
    if (active == this) {
        active = nullptr;
        setBeforeMessage(nullptr);
    }
}

void ProgressLine::show(int32_t done) {
    if (!enabled_ || std::chrono::steady_clock::now() < showFrom_) return;
    const int64_t part = done < 0 ? 0 : (done > total_ ? total_ : done);
    const bool hours = total_ >= 3600 * framesPerSecond;
    std::string text = progressClock(part, hours);
    const std::string times = text + " / " + progressClock(total_, hours);
    // Within the terminal's width, less its last column, where some
    // terminals wrap at once: the bar shrinks, then goes, then the total.
    const int columns = terminalColumns();
    const int room = columns > 0 ? columns - 1 : barWidth + static_cast<int>(times.size()) + 3;
    const int bar = std::min(barWidth, room - static_cast<int>(times.size()) - 3);
    if (bar >= minBarWidth) {
        const auto filled = static_cast<std::size_t>(part * bar / total_);
        text = times + " [" + std::string(filled, '#') + std::string(static_cast<std::size_t>(bar) - filled, '-') + "]";
    } else if (static_cast<int>(times.size()) <= room) {
        text = times;
    } else if (static_cast<int>(text.size()) > room) {
        text.clear();
    }
    if (text == shown_) return;
    // A shorter line blanks what is left of the longer one before it.
    const std::size_t blanks = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
    std::fprintf(stderr, "\r%s%s", text.c_str(), std::string(blanks, ' ').c_str());
    if (blanks > 0) std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    shown_ = text;
#ifndef _WIN32
    setEraser(shown_.size());
#endif
}

void ProgressLine::clear() {
    if (shown_.empty()) return;
    std::fprintf(stderr, "\r%s\r", std::string(shown_.size(), ' ').c_str());
    std::fflush(stderr);
    shown_.clear();
#ifndef _WIN32
    setEraser(0);
#endif
}

}  // namespace player

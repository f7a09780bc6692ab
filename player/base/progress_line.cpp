// A progress line on the terminal.
#include "progress_line.h"

#include <cstdio>

#include <algorithm>

#include "player_error.h"
#include "progress_terminal.h"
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

// A session time of `frames` frames as mm:ss, or h:mm:ss from an hour on.
std::string progressClock(int64_t frames, bool withHours) {
    const int64_t seconds = frames > 0 ? frames / framesPerSecond : 0;
    return formatClock(false, seconds, {.hours = withHours, .minuteDigits = 2});
}

}  // namespace

ProgressLine::ProgressLine(int32_t total, std::chrono::milliseconds delay)
    : total_(total > 0 ? total : 1),
      enabled_(standardErrorIsTerminal()),
      showFrom_(std::chrono::steady_clock::now() + delay) {
    if (enabled_) {
        active = this;
        setBeforeMessage(clearActive);
        blankLineOnBrokenPipe();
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
    lineShownIs(shown_.size());
}

void ProgressLine::clear() {
    if (shown_.empty()) return;
    std::fprintf(stderr, "\r%s\r", std::string(shown_.size(), ' ').c_str());
    std::fflush(stderr);
    shown_.clear();
    lineShownIs(0);
}

}  // namespace player

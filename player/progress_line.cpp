// A progress line on the terminal.
#include "progress_line.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "player_error.h"
#include "timing.h"

namespace player {

namespace {

constexpr int barWidth = 30;
constexpr int64_t framesPerSecond = static_cast<int64_t>(sampleRate);

// The line on the terminal, for the message reporter to clear it first.
ProgressLine* active = nullptr;

void clearActive() {
    if (active != nullptr) active->clear();
}

// A session time of `frames` frames as mm:ss, or h:mm:ss from an hour on.
std::string clockText(int64_t frames, bool withHours) {
    // Part seconds are cut off, and a count of zero or less reads as 0 seconds.
    const int64_t seconds = frames > 0 ? frames / framesPerSecond : 0;
    char text[32];
    if (withHours)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

// A total of zero or less becomes 1, since show() divides by it. Unless standard error is a
// terminal, the line stays disabled and is not registered.
ProgressLine::ProgressLine(int32_t total, std::chrono::milliseconds delay)
    : total_(total > 0 ? total : 1),
      enabled_(isatty(fileno(stderr)) != 0),
      showFrom_(std::chrono::steady_clock::now() + delay) {
    if (enabled_) {
        active = this;
        setBeforeMessage(clearActive);
    }
}

ProgressLine::~ProgressLine() {
    clear();
    // A line created later may have taken over `active`; its registration must then outlive this
    // one.
    if (active == this) {
        active = nullptr;
        setBeforeMessage(nullptr);
    }
}

void ProgressLine::show(int32_t done) {
    if (!enabled_ || std::chrono::steady_clock::now() < showFrom_) return;
    const int64_t part = done < 0 ? 0 : (done > total_ ? total_ : done);
    // The total alone decides the form, so the position's text keeps its shape on passing an hour.
    const bool hours = total_ >= 3600 * framesPerSecond;
    // In 64 bits, as 30 times a long session's frames exceeds 32. Rounded down: half the total
    // fills 15 cells, and only the end fills all 30.
    const int filled = static_cast<int>(part * barWidth / total_);
    const std::string text = clockText(part, hours) + " / " + clockText(total_, hours) + " [" +
                             std::string(static_cast<std::size_t>(filled), '#') +
                             std::string(static_cast<std::size_t>(barWidth - filled), '-') + "]";
    // The text changes only with a new second or bar cell, so calls in between write nothing.
    if (text == shown_) return;
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    shown_ = text;
}

void ProgressLine::clear() {
    if (shown_.empty()) return;
    // Spaces over the exact length shown wipe the line; the second return leaves the cursor at
    // column 0 for the next output.
    std::fprintf(stderr, "\r%s\r", std::string(shown_.size(), ' ').c_str());
    std::fflush(stderr);
    shown_.clear();
}

}  // namespace player

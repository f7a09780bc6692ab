// A progress line on the terminal: elapsed and total time of the session
// and a bar, redrawn in place on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace player {

class ProgressLine {
public:
    // For a session of `total` frames. Nothing is ever drawn unless
    // standard error is a terminal, and nothing before `delay` has passed
    // since the line was made: a short job then leaves no trace.
    explicit ProgressLine(int32_t total, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `done` frames of the total, redrawing only when the text changes.
    // The line fits the terminal's width: in a narrow one the bar shrinks
    // or goes, and then the total.
    void show(int32_t done);

    // Blanks the line and puts the cursor back at its start. A broken pipe
    // that ends the process while the line is shown blanks it too.
    void clear();

private:
    int32_t total_;
    bool enabled_;
    std::chrono::steady_clock::time_point showFrom_;
    std::string shown_;  // the text on the terminal now; empty for none
};

}  // namespace player

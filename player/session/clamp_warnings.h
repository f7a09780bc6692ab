// Event lines that play otherwise than they read: an amplitude above 100 %,
// a carrier or pulse rate beyond half the rate, a pulse that never moves.
// The engine says what it plays instead; the lines are reported as warnings
// when loading ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "event_line.h"
#include "line_warning.h"
#include "zoverar.h"

namespace player {

class ClampWarnings {
public:
    // Asks the engine about the event of line `lineNumber`, whose text is
    // `text`, after the engine has accepted it, and keeps its note if any.
    void accepted(tono_ctx* ctx, int64_t lineNumber, std::string_view text, const Event& event);

    // One warning for each line kept, in the order of the file, with what
    // the engine plays instead; after `most` of them, one line with the
    // count of the rest. Each is one line of text, without a line feed.
    std::vector<std::string> warnings(int most = shownWarnings) const { return warningTexts(lineWarnings(most)); }

    // The same warnings, each with the number of its line; the count of
    // the rest names no line.
    std::vector<LineWarning> lineWarnings(int most = shownWarnings) const;

private:
    struct Line {
        int64_t number;
        std::string text;
        std::string note;
    };
    std::vector<Line> shown_;  // the first ones, which are printed
    std::size_t rest_ = 0;     // how many more there are
    static constexpr std::size_t kept = 64;
};

}  // namespace player

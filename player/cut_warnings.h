// Event lines that never sound: a later line cut their event away, for an
// event replaces whatever its channel had from its time on. Worked out as
// the events are loaded, by following what the engine keeps of each
// channel, and reported as warnings when loading ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "event_line.h"

namespace player {

class CutWarnings {
public:
    // Notes the event of line `lineNumber` (1 for the file's first line),
    // whose text is `text`, after the engine has accepted it. Events are
    // noted in the order they were handed to the engine, while its clock
    // stands at 0.
    void accepted(int64_t lineNumber, std::string_view text, const Event& event);

    // One warning for each line whose event a later line cut away,
    // in the order of the file, naming the line that replaced it; after
    // `most` of them, one line with the count of the rest. A line superseded
    // before the session starts (at or before 0, by a later line at or
    // before 0 and not before it) sets a channel's opening state and is not
    // reported. Each is one line of text, without a line feed.
    std::vector<std::string> warnings(int most = 10) const;

private:
    static constexpr int64_t none = -1;

    // One event line. While its voice is on its channel, the line is a link
    // of the channel's list, in the engine's order, back from the last.
    struct Line {
        int64_t number;
        std::size_t textAt;  // in texts_
        std::size_t textLength;
        int32_t channel;
        int32_t time;           // in frames, as the line gives it
        int32_t startTime;      // where the engine has its voice start now
        int64_t before = none;  // the line kept before it on its channel
        int64_t cutBy = none;   // the line that cut it away, once one has
    };

    bool reported(const Line& line) const;
    std::string_view textOf(const Line& line) const;

    std::string texts_;
    std::vector<Line> lines_;
    // Each channel's last kept line; the silence that starts every channel
    // is not a line, and lies before the first.
    std::unordered_map<int32_t, int64_t> lastOf_;
    std::size_t reported_ = 0;
};

}  // namespace player

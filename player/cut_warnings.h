// Event lines that never sound: a later line cut their event away, for an
// event replaces whatever its channel had from its time on. Worked out as
// the events are loaded, by following what the engine keeps of each
// channel, and reported as warnings when loading ends.
#pragma once

#include <cstdint>
#include <cstdio>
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

    // One warning on `to` for each line whose event a later line cut away,
    // in the order of the file, naming the line that replaced it; after
    // `most` of them, one line with the count of the rest. A line superseded
    // before the session starts (at or before 0, by a later line at or
    // before 0 and not before it) sets a channel's opening state and is not
    // reported.
    void print(std::FILE* to, int most = 10) const;

    // How many lines never sound.
    std::size_t count() const { return cuts_.size(); }

private:
    struct Line {
        int64_t number;
        int32_t channel;
        int32_t time;  // in frames
        std::size_t textAt;
        std::size_t textLength;
    };
    // What a channel still holds, in the engine's list order: the time each
    // voice starts and the line it came from (-1 for the silence that starts
    // the channel).
    struct Kept {
        int32_t time;
        int64_t line;  // index into lines_
    };
    struct Cut {
        int64_t line;  // the line that never sounds, an index into lines_
        int64_t by;    // the line that cut it away
    };

    void cut(int64_t line, int64_t by);
    std::string_view textOf(const Line& line) const;

    std::string texts_;
    std::vector<Line> lines_;
    std::unordered_map<int32_t, std::vector<Kept>> channels_;
    std::vector<Cut> cuts_;
};

}  // namespace player

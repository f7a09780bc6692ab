// Event lines that never sound: a later line cut their event away, for an
// event replaces whatever its channel had from its time on. The engine
// tells what each event cut (tono_set_tagged), as the events are loaded;
// the warnings are made when loading ends. The collector only watches:
// placeEvent hands the events to the engine.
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

class CutWarnings {
public:
    // How the engine is to tell this collector what one event cuts away:
    // the tag to place the event with and the callback with its argument,
    // for tono_set_tagged().
    struct Watch {
        int32_t tag;
        void (*replaced)(void* user, int32_t tag);
        void* user;
    };

    // Notes that the event of line `lineNumber` (1 for the file's first
    // line), whose text is `text`, is being placed (placeEvent), and gives
    // the watch to place it with. `settle` must follow before the next one.
    Watch watch(int64_t lineNumber, std::string_view text, const Event& event);
    // The engine's answer for the event being placed: a refused event is not
    // noted, nor what the engine cut for it.
    void settle(bool placed);

    // One warning for each line whose event a later line cut away,
    // in the order of the file, naming the line that replaced it; after
    // `most` of them, one line with the count of the rest. A line superseded
    // before the session starts (at or before 0, by a later line at or
    // before 0 and not before it) sets a channel's opening state and is not
    // reported. Each is one line of text, without a line feed.
    std::vector<std::string> warnings(int most = shownWarnings) const { return warningTexts(lineWarnings(most)); }

    // The same warnings, each with the number of the line that never
    // sounds; the count of the rest names no line.
    std::vector<LineWarning> lineWarnings(int most = shownWarnings) const;

private:
    static constexpr int64_t none = -1;

    struct Line {
        int64_t number;
        std::size_t textAt;  // in texts_
        std::size_t textLength;
        int32_t channel;
        int32_t time;          // in frames, as the line gives it
        int64_t cutBy = none;  // the line that cut it away, once one has
    };

    static void replaced(void* self, int32_t tag);
    bool reported(const Line& line) const;
    std::string_view textOf(const Line& line) const;

    std::string texts_;
    std::vector<Line> lines_;
    int64_t setting_ = none;  // the line being placed
    std::size_t reported_ = 0;
};

}  // namespace player

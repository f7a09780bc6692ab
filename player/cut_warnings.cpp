// Event lines that never sound.
#include "cut_warnings.h"

#include <utility>

#include "session_time.h"

namespace player {

namespace {

// The engine's clock while a file is loaded: every channel starts with a
// silence there, and no slide starts before it.
constexpr int32_t loadingNow = 0;

}  // namespace

void CutWarnings::accepted(int64_t lineNumber, std::string_view text, const Event& event) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const auto index = static_cast<int64_t>(lines_.size());
    lines_.push_back({lineNumber, texts_.size(), text.size(), event.channel, event.time, event.time});
    texts_.append(text);

    // As the engine does it: the event goes behind the last voice, in list
    // order, that starts earlier, and everything after that voice is cut.
    // The channel's silence starts at the clock: when it is not earlier
    // either, the channel starts over with a new one there, which is the
    // same to the lines.
    int64_t& last = lastOf_.try_emplace(event.channel, none).first->second;
    while (last != none && !isEarlier(lines_[static_cast<std::size_t>(last)].startTime, event.time)) {
        Line& cut = lines_[static_cast<std::size_t>(last)];
        cut.cutBy = index;
        if (reported(cut)) ++reported_;
        last = cut.before;
    }
    // A slide never starts in the past: its start moves up to the clock,
    // where a later event then finds it.
    if (event.slide != 0 && last != none) {
        Line& predecessor = lines_[static_cast<std::size_t>(last)];
        if (isEarlier(predecessor.startTime, loadingNow)) predecessor.startTime = loadingNow;
    }
    lines_.back().before = last;
    last = index;
}

// The usual way to set a channel's opening state is not reported: both
// lines before the session starts, in time order.
bool CutWarnings::reported(const Line& line) const {
    if (line.cutBy == none) return false;
    const int32_t byTime = lines_[static_cast<std::size_t>(line.cutBy)].time;
    return !(byTime <= loadingNow && line.time <= byTime);
}

// As the warnings quote it: up to a null byte, which ends the event's text
// as the line is scanned.
std::string_view CutWarnings::textOf(const Line& line) const {
    const std::string_view text = std::string_view(texts_).substr(line.textAt, line.textLength);
    return text.substr(0, text.find('\0'));
}

std::vector<std::string> CutWarnings::warnings(int most) const {
    std::vector<std::string> out;
    std::size_t shown = 0;
    for (const Line& line : lines_) {
        if (!reported(line)) continue;
        if (shown == static_cast<std::size_t>(most < 0 ? 0 : most)) break;
        ++shown;
        const Line& by = lines_[static_cast<std::size_t>(line.cutBy)];
        const std::string_view text = textOf(line);
        const std::string_view byText = textOf(by);
        std::string warning = "Warning: line " + std::to_string(line.number) + " (";
        warning.append(text);
        warning += ") never sounds: line " + std::to_string(by.number) + " (";
        warning.append(byText);
        warning += ") replaces everything on channel " + std::to_string(by.channel) + " from " +
                   fileClockText(by.time);
        out.push_back(std::move(warning));
    }
    const std::size_t rest = reported_ - shown;
    if (rest == 1)
        out.emplace_back("Warning: 1 more line never sounds");
    else if (rest > 1)
        out.push_back("Warning: " + std::to_string(rest) + " more lines never sound");
    return out;
}

}  // namespace player

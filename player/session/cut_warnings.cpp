// Event lines that never sound.
#include "cut_warnings.h"

#include <climits>
#include <utility>

#include "session_time.h"

namespace player {

// Each line's tag is its place among the lines noted, counted from 1; the
// engine tells the tags of the voices an event cut away, a line's more than
// once where it faded in, and the first cut is the one that counts.
void CutWarnings::replaced(void* self, int32_t tag) {
    auto* cuts = static_cast<CutWarnings*>(self);
    Line& cut = cuts->lines_[static_cast<std::size_t>(tag - 1)];
    if (cut.cutBy != none) return;
    cut.cutBy = cuts->setting_;
    if (cuts->reported(cut)) ++cuts->reported_;
}

CutWarnings::Watch CutWarnings::watch(int64_t lineNumber, std::string_view text, const Event& event) {
    text = withoutTrailingSpace(text);
    setting_ = static_cast<int64_t>(lines_.size());
    lines_.push_back({lineNumber, texts_.size(), text.size(), event.channel, event.time});
    texts_.append(text);
    // Tags are 32-bit: lines past that many go untold.
    const int32_t tag = setting_ < INT32_MAX ? static_cast<int32_t>(setting_ + 1) : 0;
    return {tag, &CutWarnings::replaced, this};
}

void CutWarnings::settle(bool placed) {
    if (placed) return;
    for (Line& line : lines_) {
        if (line.cutBy != setting_) continue;
        if (reported(line)) --reported_;
        line.cutBy = none;
    }
    texts_.resize(lines_.back().textAt);
    lines_.pop_back();
}

// The usual way to set a channel's opening state is not reported: both
// lines before the session starts, in time order.
bool CutWarnings::reported(const Line& line) const {
    if (line.cutBy == none) return false;
    const int32_t byTime = lines_[static_cast<std::size_t>(line.cutBy)].time;
    return !(byTime <= 0 && line.time <= byTime);
}

// As the warnings quote it: up to a null byte, which ends the event's text
// as the line is scanned.
std::string_view CutWarnings::textOf(const Line& line) const {
    return upToNull(std::string_view(texts_).substr(line.textAt, line.textLength));
}

std::vector<LineWarning> CutWarnings::lineWarnings(int most) const {
    std::vector<LineWarning> first;
    for (const Line& line : lines_) {
        if (static_cast<int>(first.size()) >= most) break;
        if (!reported(line)) continue;
        const Line& by = lines_[static_cast<std::size_t>(line.cutBy)];
        std::string warning = "Warning: line " + std::to_string(line.number) + " (";
        warning.append(textOf(line));
        warning += ") never sounds: line " + std::to_string(by.number) + " (";
        warning.append(textOf(by));
        warning += ") replaces everything on channel " + std::to_string(by.channel) + " from " +
                   fileClockText(by.time);
        first.push_back({std::move(warning), line.number});
    }
    return firstThenCount(std::move(first), reported_, most, "line never sounds", "lines never sound");
}

}  // namespace player

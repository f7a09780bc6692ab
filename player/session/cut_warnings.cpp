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

char* CutWarnings::set(tono_ctx* ctx, int64_t lineNumber, std::string_view text, const Event& event) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    setting_ = static_cast<int64_t>(lines_.size());
    // Tags are 32-bit: lines past that many go untold.
    const int32_t tag = setting_ < INT32_MAX ? static_cast<int32_t>(setting_ + 1) : 0;
    lines_.push_back({lineNumber, texts_.size(), text.size(), event.channel, event.time});
    char* message = tono_set_tagged(ctx, event.channel, event.time, event.slide, event.spec.c_str(), tag,
                                    &CutWarnings::replaced, this);
    if (message == nullptr) {
        texts_.append(text);
        return message;
    }
    // A refused event is not noted, nor what the engine cut for it.
    for (Line& line : lines_) {
        if (line.cutBy != setting_) continue;
        if (reported(line)) --reported_;
        line.cutBy = none;
    }
    lines_.pop_back();
    return message;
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
    const std::string_view text = std::string_view(texts_).substr(line.textAt, line.textLength);
    return text.substr(0, text.find('\0'));
}

std::vector<LineWarning> CutWarnings::lineWarnings(int most) const {
    std::vector<LineWarning> out;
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
        out.push_back({std::move(warning), line.number});
    }
    const std::size_t rest = reported_ - shown;
    if (rest == 1)
        out.push_back({"Warning: 1 more line never sounds"});
    else if (rest > 1)
        out.push_back({"Warning: " + std::to_string(rest) + " more lines never sound"});
    return out;
}

}  // namespace player

// Event lines that never sound.
#include "cut_warnings.h"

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

std::string_view CutWarnings::textOf(const Line& line) const {
    return std::string_view(texts_).substr(line.textAt, line.textLength);
}

void CutWarnings::print(std::FILE* to, int most) const {
    std::size_t shown = 0;
    for (const Line& line : lines_) {
        if (!reported(line)) continue;
        if (shown == static_cast<std::size_t>(most < 0 ? 0 : most)) break;
        ++shown;
        const Line& by = lines_[static_cast<std::size_t>(line.cutBy)];
        const std::string_view text = textOf(line);
        const std::string_view byText = textOf(by);
        std::fprintf(to, "Warning: line %lld (%.*s) never sounds: ", static_cast<long long>(line.number),
                     static_cast<int>(text.size()), text.data());
        std::fprintf(to, "line %lld (%.*s) replaces everything on channel %d from %s\n",
                     static_cast<long long>(by.number), static_cast<int>(byText.size()), byText.data(), by.channel,
                     fileClockText(by.time).c_str());
    }
    const std::size_t rest = reported_ - shown;
    if (rest == 1)
        std::fprintf(to, "Warning: 1 more line never sounds\n");
    else if (rest > 1)
        std::fprintf(to, "Warning: %zu more lines never sound\n", rest);
}

}  // namespace player

// Event lines that never sound.
#include "cut_warnings.h"

#include <algorithm>

#include "clock_text.h"
#include "timing.h"

namespace player {

namespace {

// The engine's clock while a file is loaded: every channel starts with a
// silence there, and no slide starts before it.
constexpr int32_t loadingNow = 0;

constexpr int64_t noLine = -1;

}  // namespace

void CutWarnings::accepted(int64_t lineNumber, std::string_view text, const Event& event) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const auto index = static_cast<int64_t>(lines_.size());
    lines_.push_back({lineNumber, event.channel, event.time, texts_.size(), text.size()});
    texts_.append(text);

    // As the engine does it: the event goes behind the last voice, in list
    // order, that starts earlier, and everything after that voice is cut.
    // Without one, the channel starts over with a silence at the clock.
    std::vector<Kept>& kept = channels_[event.channel];
    if (kept.empty()) kept.push_back({loadingNow, noLine});
    std::size_t behind = kept.size();
    while (behind > 0 && !isEarlier(kept[behind - 1].time, event.time)) --behind;
    for (std::size_t k = behind; k < kept.size(); ++k)
        if (kept[k].line != noLine) cut(kept[k].line, index);
    if (behind == 0)
        kept.assign(1, {loadingNow, noLine});
    else
        kept.resize(behind);
    // A slide never starts in the past: its start moves up to the clock,
    // where a later event then finds it.
    Kept& predecessor = kept.back();
    if (event.slide != 0 && isEarlier(predecessor.time, loadingNow)) predecessor.time = loadingNow;
    kept.push_back({event.time, index});
}

void CutWarnings::cut(int64_t line, int64_t by) {
    const int32_t cutTime = lines_[static_cast<std::size_t>(line)].time;
    const int32_t byTime = lines_[static_cast<std::size_t>(by)].time;
    // The usual way to set a channel's opening state: both before the
    // session starts, in time order.
    if (byTime <= loadingNow && cutTime <= byTime) return;
    cuts_.push_back({line, by});
}

std::string_view CutWarnings::textOf(const Line& line) const {
    return std::string_view(texts_).substr(line.textAt, line.textLength);
}

void CutWarnings::print(std::FILE* to, int most) const {
    std::vector<Cut> inFileOrder = cuts_;
    std::sort(inFileOrder.begin(), inFileOrder.end(), [](const Cut& a, const Cut& b) { return a.line < b.line; });
    const std::size_t shown = std::min(inFileOrder.size(), static_cast<std::size_t>(most < 0 ? 0 : most));
    for (std::size_t i = 0; i < shown; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(inFileOrder[i].line)];
        const Line& by = lines_[static_cast<std::size_t>(inFileOrder[i].by)];
        const std::string_view text = textOf(line);
        const std::string_view byText = textOf(by);
        std::fprintf(to, "Warning: line %lld (%.*s) never sounds: ", static_cast<long long>(line.number),
                     static_cast<int>(text.size()), text.data());
        std::fprintf(to, "line %lld (%.*s) replaces everything on channel %d from %s\n",
                     static_cast<long long>(by.number), static_cast<int>(byText.size()), byText.data(), by.channel,
                     fileClockText(by.time).c_str());
    }
    const std::size_t rest = inFileOrder.size() - shown;
    if (rest == 1)
        std::fprintf(to, "Warning: 1 more line never sounds\n");
    else if (rest > 1)
        std::fprintf(to, "Warning: %zu more lines never sound\n", rest);
}

}  // namespace player

// Event lines that play otherwise than they read.
#include "clamp_warnings.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace player {

void ClampWarnings::accepted(tono_ctx* ctx, int64_t lineNumber, std::string_view text, const Event& event) {
    // A silence plays as it reads; it is by far the most common text.
    if (event.spec == "-" || event.spec.empty()) return;
    const std::unique_ptr<char, decltype(&std::free)> note(tono_spec_note(ctx, event.spec.c_str()), &std::free);
    if (note == nullptr) return;
    if (shown_.size() == kept) {
        ++rest_;
        return;
    }
    shown_.push_back({lineNumber, std::string(upToNull(withoutTrailingSpace(text))), note.get()});
}

std::vector<LineWarning> ClampWarnings::lineWarnings(int most) const {
    std::vector<LineWarning> first;
    for (const Line& line : shown_) {
        if (static_cast<int>(first.size()) >= most) break;
        first.push_back(
            {"Warning: line " + std::to_string(line.number) + " (" + line.text + "): " + line.note, line.number});
    }
    return firstThenCount(std::move(first), shown_.size() + rest_, most, "line plays otherwise than it reads",
                          "lines play otherwise than they read");
}

}  // namespace player

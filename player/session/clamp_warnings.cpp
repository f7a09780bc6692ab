// Event lines that play otherwise than they read.
#include "clamp_warnings.h"

#include <cstdlib>
#include <memory>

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
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Quoted up to a null byte, which ends the event's text as the line is
    // scanned.
    shown_.push_back({lineNumber, std::string(text.substr(0, text.find('\0'))), note.get()});
}

std::vector<LineWarning> ClampWarnings::lineWarnings(int most) const {
    std::vector<LineWarning> out;
    const std::size_t limit = most < 0 ? 0 : static_cast<std::size_t>(most);
    std::size_t shown = 0;
    for (const Line& line : shown_) {
        if (shown == limit) break;
        ++shown;
        out.push_back(
            {"Warning: line " + std::to_string(line.number) + " (" + line.text + "): " + line.note, line.number});
    }
    const std::size_t rest = shown_.size() - shown + rest_;
    if (rest == 1)
        out.push_back({"Warning: 1 more line plays otherwise than it reads"});
    else if (rest > 1)
        out.push_back({"Warning: " + std::to_string(rest) + " more lines play otherwise than they read"});
    return out;
}

}  // namespace player

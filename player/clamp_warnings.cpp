// Event lines that play otherwise than they read.
#include "clamp_warnings.h"

#include <cstdlib>
#include <memory>

namespace player {

// Notes each accepted event whose spec the engine has a remark on, and later prints those lines in
// the order they came. Once `kept` of them are stored, further ones are only counted, and print()
// adds that count to the stored lines its own limit leaves out.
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
    shown_.push_back({lineNumber, std::string(text), note.get()});
}

void ClampWarnings::print(std::FILE* to, int most) const {
    const std::size_t limit = most < 0 ? 0 : static_cast<std::size_t>(most);
    std::size_t shown = 0;
    for (const Line& line : shown_) {
        if (shown == limit) break;
        ++shown;
        std::fprintf(to, "Warning: line %lld (%s): %s\n",
                     static_cast<long long>(line.number), line.text.c_str(), line.note.c_str());
    }
    // With 5 lines stored, 2 only counted and `most` at 3, this is 5 - 3 + 2 = 4.
    const std::size_t rest = shown_.size() - shown + rest_;
    if (rest == 1)
        std::fprintf(to, "Warning: 1 more line plays otherwise than it reads\n");
    else if (rest > 1)
        std::fprintf(to, "Warning: %zu more lines play otherwise than they read\n", rest);
}

}  // namespace player

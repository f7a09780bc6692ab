// A warning about a session, with the line it names, so that a front end
// can mark that line beside the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player {

struct LineWarning {
    std::string text;  // the whole warning, one line without a line feed
    int64_t line = 0;  // the line it names (1 for the first), 0 for none
};

// The warnings' texts alone, in their order, as the player prints them.
inline std::vector<std::string> warningTexts(const std::vector<LineWarning>& warnings) {
    std::vector<std::string> texts;
    texts.reserve(warnings.size());
    for (const LineWarning& warning : warnings) texts.push_back(warning.text);
    return texts;
}

// A line as the messages quote it: up to its first null byte, which ends
// the event's text as the line is scanned.
inline std::string_view upToNull(std::string_view line) { return line.substr(0, line.find('\0')); }

// A line without the line feed, spaces and tabs at its end, as a warning
// quotes it.
inline std::string_view withoutTrailingSpace(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// One kind of warnings as the player prints them: the first `most` of
// `first` (none for a negative `most`), then, of the `total` there are, one
// line for the rest: "Warning: 1 more <one>" or "Warning: N more <many>".
std::vector<LineWarning> firstThenCount(std::vector<LineWarning> first, std::size_t total, int most,
                                        std::string_view one, std::string_view many);

// The largest number of warnings of one kind that the player prints before
// it counts the rest.
inline constexpr int shownWarnings = 10;

}  // namespace player

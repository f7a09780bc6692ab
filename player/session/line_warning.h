// A warning about a session, with the line it names, so that a front end
// can mark that line beside the text.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace player

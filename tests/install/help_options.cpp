/*
 * Collects the options from a help text in one pass over its "Options:" paragraph, which a blank
 * line ends. A line starting with two blanks and a dash opens a new option; any other extends the
 * latest option's description, or is dropped if there is none yet. singleSpaced joins the pieces,
 * so column padding disappears.
 */
#include "help_options.h"

#include <sstream>

namespace install_test {

std::string singleSpaced(const std::string& text) {
    std::istringstream words(text);
    std::string result;
    for (std::string word; words >> word;) result += (result.empty() ? "" : " ") + word;
    return result;
}

std::vector<HelpOption> helpOptions(const std::string& help) {
    std::vector<HelpOption> options;
    const std::size_t start = help.find("\nOptions:\n");
    if (start == std::string::npos) return options;
    // 10 is the length of the marker, both line feeds included.
    std::istringstream lines(help.substr(start + 10));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (line.rfind("  -", 0) != 0) {
            // A line of the description of the option before.
            if (!options.empty()) options.back().description = singleSpaced(options.back().description + " " + line);
            continue;
        }
        // The spelling: its names ("-o," "--output"), then the name of its
        // value in capitals, if any; the rest of the line is description.
        HelpOption option;
        std::istringstream words(line);
        std::string word;
        bool more = false;
        while ((more = static_cast<bool>(words >> word))) {
            // The spelling keeps the comma that the name loses: after "-o," it still ends in one,
            // so "--output" is a second name.
            const bool name = word[0] == '-' && option.value.empty() &&
                              (option.names.empty() || option.spelling.back() == ',');
            const bool value = !option.names.empty() && option.value.empty() &&
                               word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
            if (!name && !value) break;
            option.spelling += (option.spelling.empty() ? "" : " ") + word;
            if (value) {
                option.value = word;
            } else {
                if (word.back() == ',') word.pop_back();
                option.names.push_back(word);
            }
        }
        // False when the line held only the spelling; otherwise word already holds the
        // description's first word, and rest begins with the blank after it.
        if (more) {
            std::string rest;
            std::getline(words, rest);
            option.description = singleSpaced(word + rest);
        }
        options.push_back(option);
    }
    return options;
}

}  // namespace install_test

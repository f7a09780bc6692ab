// The options tono-run lists in its --help, read the way a reader of the
// list tells them apart: a line of the "Options:" paragraph that begins with
// two blanks and a dash, its spelling up to two blanks or the end of the line.
#pragma once

#include <string>
#include <vector>

namespace install_test {

struct HelpOption {
    std::string spelling;            // "-o, --output FILE"
    std::vector<std::string> names;  // "-o", "--output"
    std::string value;               // "FILE", or empty
    std::string description;         // its lines joined, one blank between words
};

// `text` with every run of white space made one blank, and none at the ends.
std::string singleSpaced(const std::string& text);

// The options of `help`, the text of tono-run --help.
std::vector<HelpOption> helpOptions(const std::string& help);

}  // namespace install_test

// Reading an event file line by line.
#include "event_file.h"

#include <cstring>
#include <iostream>

namespace player {

namespace {

bool isStandardInput(const char* name) { return std::strcmp(name, "-") == 0; }

}  // namespace

// Binary mode, so that no platform translates line ends behind our back:
// the carriage returns are handled in readLine, the same everywhere.
EventFile::EventFile(const char* name) : in_(isStandardInput(name) ? std::cin : file_) {
    if (isStandardInput(name)) {
        // The player reads standard input only through the C++ stream, so
        // it need not be kept in step with C's stdio, which is much slower.
        std::ios::sync_with_stdio(false);
    } else {
        file_.open(name, std::ios::in | std::ios::binary);
    }
}

bool EventFile::readLine(std::string& line) {
    if (!std::getline(in_, line)) return false;
    // getline stops at a line feed, which it takes off, or at the end of the
    // file, which then also sets eof.
    if (!in_.eof()) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.push_back('\n');
    }
    return true;
}

}  // namespace player

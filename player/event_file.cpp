// Reading an event file line by line.
#include "event_file.h"

namespace player {

// Binary mode, so that no platform translates line ends behind our back:
// the carriage returns are handled in readLine, the same everywhere.
EventFile::EventFile(const char* name) : in_(name, std::ios::in | std::ios::binary) {}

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

// Opening an event file for reading.
#pragma once

#include <fstream>
#include <istream>
#include <streambuf>

namespace player {

// An event file opened for reading, as bytes: the session loader makes
// lines of them. The name "-" stands for standard input.
class EventFile {
public:
    // Opens the file; isOpen() tells whether that worked.
    explicit EventFile(const char* name);

    bool isOpen() const { return &source_ != &file_ || file_.is_open(); }

    // The file's bytes, for as long as the EventFile lives.
    std::streambuf* bytes() const { return source_.rdbuf(); }

private:
    std::ifstream file_;
    std::istream& source_;  // file_, or standard input
};

}  // namespace player

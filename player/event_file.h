// Reading an event file line by line.
#pragma once

#include <fstream>
#include <istream>
#include <string>

namespace player {

// An event file opened for reading. Lines are returned whole, whatever their
// length, and a line end of carriage return and line feed reads as a line
// feed alone, so that a file behaves the same with either line end on every
// platform.
class EventFile {
public:
    // Opens the file; isOpen() tells whether that worked. The name "-"
    // stands for standard input.
    explicit EventFile(const char* name);

    bool isOpen() const { return &in_ != &file_ || file_.is_open(); }

    // Reads the next line into `line`, its line feed included when it has
    // one (only the last line of a file may lack it). A carriage return right
    // before the line feed is dropped. Returns false at the end of the file
    // and after a read error.
    bool readLine(std::string& line);

    // Whether the reading stopped at a read error rather than at the end.
    bool readFailed() const { return in_.bad(); }

private:
    std::ifstream file_;
    std::istream& in_;  // file_, or standard input
};

}  // namespace player

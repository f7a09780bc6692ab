// Reading an event file line by line.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <string>

#include "bom_reader.h"

namespace player {

// An event file opened for reading. Lines are returned whole, whatever their
// length. A line ends at a line feed, at a carriage return and line feed, or
// at a carriage return alone, and each of these reads as a line feed, so that
// a file behaves the same with any of these line ends on every platform.
// The file is read as editors save it: after a UTF-8 byte-order mark, or
// transcoded from UTF-16 with its mark, to the same lines as its UTF-8 twin.
class EventFile {
public:
    // Opens the file; isOpen() tells whether that worked. The name "-"
    // stands for standard input.
    explicit EventFile(const char* name);

    bool isOpen() const { return &source_ != &file_ || file_.is_open(); }

    // Reads the next line into `line`, ending in a line feed when it had a
    // line end of any kind (only the last line of a file may lack one).
    // Returns false at the end of the file and after a read error.
    bool readLine(std::string& line);

    // Whether the reading stopped at a read error rather than at the end.
    bool readFailed() const { return in_.bad(); }

private:
    std::ifstream file_;
    std::istream& source_;  // file_, or standard input
    BomReader text_;        // the source's text as UTF-8
    std::istream in_;       // reads text_
    // The text up to the next line feed, as read, and how far readLine has
    // handed it out: a run of it may hold several lines ended by carriage
    // returns alone.
    std::string run_;
    std::size_t used_ = 0;
    bool runEndsInLineFeed_ = false;
    bool runPending_ = false;
};

}  // namespace player

// A session's text, line by line, whatever its encoding and line ends.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>

#include "bom_reader.h"

namespace player {

// Reads the lines of a session from a stream buffer. Lines are returned
// whole, up to maxLineBytes long: a longer one stops the reading, so that a
// source without line ends (a device, a binary file) cannot fill the
// memory. A line ends at a line feed, at a carriage
// return and line feed, or at a carriage return alone, and each of these
// reads as a line feed, so that a session behaves the same with any of these
// line ends on every platform. The text is read as editors save it: after a
// UTF-8 byte-order mark, or transcoded from UTF-16 with its mark, to the same
// lines as its UTF-8 twin.
class SessionLines {
public:
    // Far beyond any line a person writes, and small beside any memory.
    static constexpr std::size_t maxLineBytes = std::size_t{1} << 20;

    // Reads `source`, which must outlive the reader.
    explicit SessionLines(std::streambuf* source) : text_(source), in_(&text_) {}

    // Reads the next line into `line`, ending in a line feed when it had a
    // line end of any kind (only the last line may lack one). Returns false
    // at the end of the text, after a read error and at a line longer than
    // maxLineBytes.
    bool readLine(std::string& line);

    // Whether the reading stopped at a read error rather than at the end.
    bool readFailed() const { return in_.bad(); }

    // Whether the reading stopped at a line longer than maxLineBytes.
    bool lineTooLong() const { return tooLong_; }

private:
    BomReader text_;  // the source's text as UTF-8
    std::istream in_;  // reads text_
    // The text up to the next line feed, as read, and how far readLine has
    // handed it out: a run of it may hold several lines ended by carriage
    // returns alone.
    std::string run_;
    std::size_t used_ = 0;
    bool runEndsInLineFeed_ = false;
    bool runPending_ = false;
    bool tooLong_ = false;

    // Reads the text up to the next line feed into run_; false at the end
    // of the text, at a read error and past maxLineBytes.
    bool readRun();
};

}  // namespace player

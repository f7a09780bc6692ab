// One table shape for event files: the file's content and what the run
// prints. The test itself is in event_lines_test.cpp; other files add their
// own tables of this shape.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "player_run.h"

namespace player_test {

struct LinesCase {
    const char* name;
    std::string file;  // the event file's content
    std::string out;   // standard output expected
    std::string err;   // standard error expected; empty for a complete run
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

// An event file and the warnings that a complete run of it prints on
// standard error.
struct WarningCase {
    const char* name;
    std::string file;
    std::string warnings;  // empty for none
    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

// Runs the file with -W over an existing out.wav: a complete run replaces
// it, a failed one leaves it as it was.
class EventFile : public testing::TestWithParam<LinesCase> {
protected:
    Sandbox box;
};

}  // namespace player_test

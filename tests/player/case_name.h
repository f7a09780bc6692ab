// Names the cases of a parametrized test after their `name` field, and the
// cases that are nothing but a command line, or a command line and its
// message.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace player_test {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

// A case of a table of command lines: the arguments after the player's name.
struct ArgCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }
};

// A case of a table of command lines that end the run with one message.
struct ArgMessageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    friend void PrintTo(const ArgMessageCase& c, std::ostream* os) { *os << c.name; }
};

}  // namespace player_test

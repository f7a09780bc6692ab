// Names the cases of a parametrized test after their `name` field, and the
// case that is nothing but a command line.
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

}  // namespace player_test

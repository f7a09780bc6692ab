// Names the cases of a parametrized test after their `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace player_test {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

}  // namespace player_test

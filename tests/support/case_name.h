#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korvane::testing {

// Names each case of a parameterised suite after what its PrintTo prints, so
// that ctest lists readable names that stay the same from run to run (without
// one, a case is listed as a dump of its bytes, pointers and all). Every run of
// other characters becomes one '_' and a sign becomes "minus": "y=749.5" is
// y_749_5, "code -111" is code_minus_111.
struct PrintedName {
    template<typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return identifier(::testing::PrintToString(info.param));
    }

    static std::string identifier(const std::string& text);
};

}

// Linked into every test binary: ctest lists the cases of a parameterised
// suite by their names, so each needs one of its own (see support/case_name.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

TEST(KORVANE_TEST_NAMES_SUITE, EveryParameterisedCaseHasANameNotAnIndex)
{
    auto const& tests = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        auto const& suite = *tests.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            auto const& test = *suite.GetTestInfo(j);
            if (!test.value_param())
                continue;
            std::string_view const name = test.name();
            std::string_view const last = name.substr(name.rfind('/') + 1);
            EXPECT_FALSE(std::all_of(last.begin(), last.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                << suite.name() << "." << name << " is named by its index; give its suite a name generator";
        }
    }
}

}

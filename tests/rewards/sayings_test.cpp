#include "rewards/sayings.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace korvane::testing {
namespace {

constexpr std::string_view typographic_apostrophe = "\u2019";

size_t code_points(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(Sayings, SixteenSingleLinesOfSeventeenToFiftyTwoCharacters)
{
    auto const sayings = motivational_sayings();
    int full_stops = 0, exclamations = 0, typographic = 0;
    std::set<std::string_view> distinct;
    for (auto saying : sayings) {
        SCOPED_TRACE(saying);
        EXPECT_GE(code_points(saying), 17u);
        EXPECT_LE(code_points(saying), 52u);
        EXPECT_EQ(saying.find_first_of("\r\n'"), std::string_view::npos) << "no line break, no straight apostrophe";
        full_stops += saying.ends_with('.');
        exclamations += saying.ends_with('!');
        typographic += saying.find(typographic_apostrophe) != std::string_view::npos;
        distinct.insert(saying);
    }
    EXPECT_EQ(full_stops, 15);
    EXPECT_EQ(exclamations, 1);
    EXPECT_EQ(typographic, 3);
    EXPECT_EQ(distinct.size(), saying_count);
}

TEST(Sayings, RenewalsPickEverySayingWithTheSameChance)
{
    TestApp app;
    std::map<std::string, int> seen;
    int const renewals = 480;
    for (int i = 0; i < renewals; ++i) {
        app.run("deliver\ndismiss");
        seen[app.platform().notifications().pending_notifications().at(0).body] += 1;
    }
    ASSERT_EQ(seen.size(), saying_count);
    // 30 expected each; with 15 degrees of freedom chi-square stays below 37.7 but once in a thousand.
    double chi_square = 0;
    for (auto const& [saying, count] : seen)
        chi_square += (count - 30.0) * (count - 30.0) / 30.0;
    EXPECT_LT(chi_square, 37.7);
}

}
}

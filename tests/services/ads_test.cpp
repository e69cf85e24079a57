#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

struct UnitsCase {
    OperatingSystem system;
    std::string init;
};
void PrintTo(const UnitsCase& c, std::ostream* os) { *os << (c.system == OperatingSystem::iOS ? "iOS" : "Other"); }

class AdUnits : public ::testing::TestWithParam<UnitsCase> { };

TEST_P(AdUnits, StartsWithTheUnitsOfTheRunningSystemABannerAndOneLoad)
{
    TestApp app({ .system = GetParam().system });
    EXPECT_EQ(lines_starting(app.output(), "ads"), GetParam().init + "ads banner\nads load\n");
    EXPECT_EQ(app.state().inter, 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, AdUnits,
    ::testing::Values(
        UnitsCase { OperatingSystem::iOS, "ads init \"ca-app-pub-4630718292040615/2804417395\" \"ca-app-pub-4630718292040615/7735810268\"\n" },
        UnitsCase { OperatingSystem::Other,
            "ads init \"ca-app-pub-7261935048176302/5093651847\" \"ca-app-pub-7261935048176302/3618902574\"\n" }),
    PrintedName {});

TEST(Ads, ShowsTheInterstitialOnceInTheFirstFrameItIsReadyAcrossScenes)
{
    TestApp app;
    EXPECT_EQ(lines_starting(app.run("frames 15\ntap 320 700\nframes 30"), "ads"), "");
    EXPECT_EQ(app.state().inter, 0);
    EXPECT_EQ(lines_starting(app.run("ad ready\nframes 1"), "ads"), "ads show\n");
    EXPECT_EQ(app.state().inter, 1);
    EXPECT_EQ(lines_starting(app.run("ad ready\nframes 60\ntap 320 850\nframes 30"), "ads"), "");
}

}
}

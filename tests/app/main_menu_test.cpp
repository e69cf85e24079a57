/*
 * Drives the main menu through scripted taps and frames and checks what comes out: scene changes,
 * links, the click sound, the drawn screen and the next training day it loads. Each test starts
 * its own TestApp. Taps only count once the menu's opening lock has passed, so the tap tests first
 * run 15 frames, or 14 to test the lock itself.
 */
#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

struct BandCase {
    double y;
    std::string expected; // the line the tap leads to, or "" for nothing but the click
};
// GoogleTest finds this by argument type and uses it to describe the case when a test fails.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "y=" << c.y; }

class MainMenuBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(MainMenuBands, TapActsOnlyStrictlyInsideItsBand)
{
    TestApp app;
    app.run("frames 15");
    auto const out = app.run("tap 320 " + std::to_string(GetParam().y) + "\nframes 1");
    // The click sounds exactly once for each tap in the table, also for those that hit no button.
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    auto const effects = lines_starting(out, "scene") + lines_starting(out, "link");
    EXPECT_EQ(effects, GetParam().expected);
}

// 450 and 525 miss while 451 and 524.9 hit, so the training band excludes both its ends. 600, 675,
// 745 and 815, between neighbouring buttons, lead nowhere either.
INSTANTIATE_TEST_SUITE_P(AllBands, MainMenuBands,
    ::testing::Values(BandCase { 450, "" }, BandCase { 451, "scene rm_training\n" }, BandCase { 524.9, "scene rm_training\n" },
        BandCase { 525, "" }, BandCase { 560, "scene rm_prize\n" }, BandCase { 600, "" },
        BandCase { 640, "link https://play.google.com/store/apps/details?id=com.quellmark.korvane.full\n" }, BandCase { 675, "" },
        BandCase { 700, "scene rm_record\n" }, BandCase { 745, "" }, BandCase { 780, "scene rm_setting\n" }, BandCase { 815, "" },
        BandCase { 850, "link https://play.google.com/store/apps/developer?id=Quellmark\n" }, BandCase { 900, "" },
        BandCase { 1000, "" }, BandCase { 0, "" }),
    PrintedName {});

TEST(MainMenu, MoreAppsOpensTheAppStoreOnIosButTheFullEditionStaysOnGooglePlay)
{
    TestApp app({ .system = OperatingSystem::iOS });
    app.run("frames 15");
    EXPECT_EQ(lines_starting(app.run("tap 320 850"), "link"), "link https://apps.apple.com/us/developer/quellmark/id1589104327\n");
    // Opening a link does not leave the menu, so the same app can take the second tap.
    EXPECT_EQ(lines_starting(app.run("tap 320 640"), "link"),
        "link https://play.google.com/store/apps/details?id=com.quellmark.korvane.full\n");
}

TEST(MainMenu, IgnoresTapsForFifteenFramesEveryTimeItIsEntered)
{
    TestApp app;
    // Created at start (frame 0): frames 1 to 15 are locked, frame 16 acts.
    app.run("frames 14");
    // A tap runs a frame of its own: this one is frame 15, still locked, and the next is frame 16.
    EXPECT_EQ(lines_starting(app.run("tap 320 500"), "scene"), "");
    EXPECT_EQ(lines_starting(app.run("tap 320 500"), "scene"), "scene rm_training\n");
}

TEST(MainMenu, DrawsTitleIconAndSixButtons)
{
    TestApp app;
    app.run("frames 1");
    // The whole screen is compared, so an extra image or a changed drawing order fails as well.
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=130 align=center colour=0,0,0 \"Korvane\"\n"
        "image spr_icon frame=animated x=320 y=350\n"
        "image spr_training frame=0 x=320 y=500\n"
        "image spr_luckydraw frame=0 x=320 y=570\n"
        "image spr_fullversion frame=0 x=320 y=640\n"
        "image spr_record frame=0 x=320 y=710\n"
        "image spr_setting frame=0 x=320 y=780\n"
        "image spr_moreapps frame=0 x=320 y=850\n");
}

TEST(MainMenu, LoadsTheNextTrainingDayOrNowWithoutAFile)
{
    TestApp fresh({ .start = "2026-03-07 12:00:00" });
    // No frame has run yet, so the clock still shows the start time and the loaded value must
    // equal it.
    EXPECT_DOUBLE_EQ(fresh.state().nextworkout, to_datetime({ 2026, 3, 7, 12, 0, 0 }));
    EXPECT_EQ(fresh.stored("save1", "Nextworkout"), std::nullopt) << "the main menu only reads it";

    TestApp stored({ .save_file = "[save1]\nNextworkout=46100.25\n" });
    EXPECT_DOUBLE_EQ(stored.state().nextworkout, 46100.25);
}

}
}

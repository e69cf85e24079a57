#include "records_steps.h"
#include "support/case_name.h"

#include "state/save_file.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

std::string const used_file = "[save1]\nProgress=232\nTotal=412\nDay=17\nFirsttime=0\nCredit=3000\nPush=46200\nNextworkout=46100.5\n"
                              "[Date]\n16=7/3/2026\n[Dailytotal]\n16=24\n";

// From a freshly started app: the reset confirmation, its lock still on.
void open_reset(TestApp& app)
{
    open_settings(app);
    app.run("tap 320 750");
}

TEST(Reset, OnlyClicksForFifteenFramesSoAQuickSecondTapDoesNotErase)
{
    TestApp app({ .save_file = used_file });
    open_reset(app);
    auto const locked = app.run("frames 14\ntap 320 750");
    EXPECT_EQ(lines_starting(locked, "sound"), "sound snd_click\n");
    EXPECT_EQ(effects(locked), "");
    EXPECT_EQ(read_file(app.save_path()), used_file);
    EXPECT_EQ(effects(app.run("tap 320 750")),
        "end reward\nend oControl\nend reset_control\ncreate reward\ncreate oControl\nscene rm_start\ncreate start_control\n");
    EXPECT_EQ(app.stored("save1", "Total"), std::nullopt) << "erased; only what the new start writes is there";
}

struct ResetCase {
    double y;
    bool erases;
    bool restarts;
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << "y=" << c.y; }

class ResetButtons : public ::testing::TestWithParam<ResetCase> { };

TEST_P(ResetButtons, EraseDeletesTheFileMainMenuKeepsItBothRestart)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = used_file });
    open_reset(app);
    auto const out = app.run("frames 15\ntap 320 " + std::to_string(c.y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(lines_starting(out, { "create ", "scene " }),
        c.restarts ? "create reward\ncreate oControl\nscene rm_start\ncreate start_control\n" : "");
    EXPECT_EQ(app.stored("save1", "Total").has_value(), !c.erases);
    if (!c.erases) {
        EXPECT_EQ(read_file(app.save_path()), used_file);
    }
    // After the restart the main menu loads the next training day: now, once erased.
    if (c.restarts) {
        EXPECT_DOUBLE_EQ(app.state().nextworkout, c.erases ? to_datetime(app.platform().clock().now()) : 46100.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, ResetButtons,
    ::testing::Values(ResetCase { 700, false, false }, ResetCase { 700.5, true, true }, ResetCase { 799.5, true, true },
        ResetCase { 800, false, false }, ResetCase { 800.5, false, true }, ResetCase { 899.5, false, true },
        ResetCase { 900, false, false }, ResetCase { 650, false, false }),
    PrintedName {});

// Advertising lives until its interstitial has been shown: a restart before
// then starts it again in full, a restart after it shows no second one.
TEST(Reset, ARestartStartsAdvertisingAgainUntilTheInterstitialHasBeenShown)
{
    TestApp app;
    open_reset(app);
    auto const before = app.run("frames 15\ntap 320 750");
    EXPECT_EQ(lines_starting(before, { "create oControl", "ads " }),
        "create oControl\nads init \"ca-app-pub-7261935048176302/5093651847\" \"ca-app-pub-7261935048176302/3618902574\"\n"
        "ads banner\nads load\n");
    EXPECT_EQ(app.state().inter, 0);
    EXPECT_EQ(lines_starting(app.run("ad ready\nframes 1"), "ads "), "ads show\n") << "the interstitial that became ready after the reset";
    EXPECT_EQ(app.state().inter, 1);

    open_reset(app);
    auto const after = app.run("frames 15\ntap 320 750\nad ready\nframes 30");
    EXPECT_EQ(lines_starting(after, { "create oControl", "ads " }), "");
}

TEST(Reset, DrawsTheQuestionUnderTheTitle)
{
    TestApp app;
    open_reset(app);
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=230 align=center colour=0,0,0 \"Korvane\"\n"
        "image spr_main_menu frame=0 x=320 y=850\n"
        "image spr_reset_everthing frame=0 x=320 y=750\n"
        "text font=2 x=320 y=380 align=center colour=0,0,0 \"Are You Sure \\r\\nYou Want To Reset Everything?\"\n");
}

// What a user meets after the erase: the record, the settings and what the
// first change there stores, then training with its first-run question.
std::string visit_record_settings_and_training(TestApp& app)
{
    app.run("frames 15\ntap 320 700\nframes 15");
    auto seen = app.screen();
    app.run("tap 320 850\nframes 15\ntap 320 780\nframes 1");
    seen += app.screen();
    app.run("tap 500 430\ntap 320 850\nframes 15");
    seen += lines_starting(app.run("tap 320 500\nframes 1"), { "question ", "message " });
    seen += app.screen();
    return seen;
}

TEST(Reset, AfterAnEraseTheAppIsAsOnAFirstStart)
{
    std::string const start = "2026-03-07 10:00:00";
    TestApp used({ .start = start, .save_file = used_file });
    open_reset(used);
    // The restart comes at the very time the fresh app below starts (the tap's
    // frame moves the clock on by 1/30 s), so that what is scheduled and stored
    // from the clock reads the same.
    auto const restarted = used.run("frames 15\nclock set \"" + start + "\"\nclock -0.033333\ntap 320 750");
    ASSERT_EQ(used.stored("save1", "Total"), std::nullopt);

    TestApp fresh({ .start = start });
    EXPECT_EQ(lines_starting(restarted, "notify schedule"), lines_starting(fresh.output(), "notify schedule"));
    EXPECT_EQ(visit_record_settings_and_training(used), visit_record_settings_and_training(fresh));
    EXPECT_EQ(used.state().total, 0);
    EXPECT_EQ(used.state().daysfollowed, 0);
    EXPECT_EQ(used.state().credit, 0);
    // Nothing of the old file comes back with the first write.
    EXPECT_EQ(read_file(used.save_path()), read_file(fresh.save_path()));
    EXPECT_EQ(used.stored("save1", "Total"), std::nullopt);
    EXPECT_EQ(used.stored("Date", "16"), std::nullopt);
}

}
}

/*
 * These tests follow the lucky draw from the main menu through payment, reveal and return.
 * lucky_draw starts an app with a given balance and opens the draw; a tap there pays 1000 and
 * creates prize2, the next tap picks a prize, and one more opens the offers and brings the draw
 * back. The checks read the save file as well as the state, because the payment has to be stored
 * before the prize is shown. The last test runs the same path through the executable.
 */
#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace korvane::testing {
namespace {

// Expected values are whole log lines with their line break, because lines_starting returns them
// that way and the comparison is exact.
constexpr const char* not_enough = "message modal \"You Don't Have Enough Credit. Workout Today To Gain Credit\"\n";
constexpr const char* offers = "link https://www.quellmark.com/aff\n";

// The app with this save file, in the lucky draw: taps reach it from the next frame on.
std::unique_ptr<TestApp> lucky_draw(const std::string& save_file)
{
    auto app = std::make_unique<TestApp>(TestApp::Options { .save_file = save_file });
    app->run("frames 15\ntap 320 560");
    // The newest controller must be the draw; otherwise the tap missed its button. This is an
    // EXPECT because GoogleTest's ASSERT macros can be used only in functions that return void.
    EXPECT_EQ(app->runtime().controller_names().back(), "prize");
    return app;
}

std::unique_ptr<TestApp> lucky_draw_with(Whole credit) { return lucky_draw("[save1]\nCredit=" + std::to_string(credit) + "\n"); }

// On the draw screen the balance is the text in font 1, so filtering by that font leaves just this
// line.
std::string credit_line(TestApp& app) { return lines_starting(app.screen(), "text font=1"); }

struct DrawCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string stored;  // "Credit" in the file at launch
    Whole shown;         // the balance the screen shows
    bool draws;
    std::string after;   // "Credit" in the file after a tap on "Start Lucky Draw"
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class Draw : public ::testing::TestWithParam<DrawCase> { };

TEST_P(Draw, NeedsAThousandInTheBalanceAndStoresThePaymentBeforeTheReveal)
{
    auto const& c = GetParam();
    auto app = lucky_draw("[save1]\nCredit=" + c.stored + "\n");
    app->run("frames 1");
    // The balance is checked before the tap, since a draw changes it. For 1500.7 the screen shows
    // 1500, and the tap then leaves 500, both in the state and in the file.
    EXPECT_EQ(credit_line(*app),
        "text font=1 x=320 y=500 align=center colour=255,0,0 \"You Got " + std::to_string(c.shown) + " Credit\"\n");

    auto const out = app->run("tap 320 700");
    // For a refused draw this expects the original text, such as "999.99" or "lots": a refusal
    // must not write the cleaned-up balance back.
    EXPECT_EQ(app->stored("save1", "Credit"), c.after);
    if (c.draws) {
        EXPECT_EQ(app->state().credit, c.shown - 1000);
        EXPECT_EQ(lines_starting(out, "create") + lines_starting(out, "end"), "create prize2\nend prize\n");
        EXPECT_EQ(lines_starting(out, "message"), "");
        // A paid draw is finished here; what follows applies only to refused ones.
        return;
    }
    EXPECT_EQ(lines_starting(out, "message"), not_enough);
    EXPECT_EQ(app->state().credit, c.shown);
    EXPECT_EQ(app->runtime().controller_names().back(), "prize");
    // The frame number is compared across five requested frames, because a modal box must hold the
    // app still until it is dismissed.
    auto const frame = app->runtime().frame_number();
    app->run("frames 5");
    EXPECT_EQ(app->runtime().frame_number(), frame) << "the modal box stops the frames";
    app->run("dismiss\ntap 320 700");
    // output() is the log since the start, so two messages have to be in it by now, one for each
    // tap.
    EXPECT_EQ(lines_starting(app->output(), "message").size(), 2 * std::string(not_enough).size()) << "shown on every tap";
}

// A hand-edited balance is truncated toward zero, never rounded up, and a draw never takes it below zero.
INSTANTIATE_TEST_SUITE_P(Balances, Draw,
    ::testing::Values(DrawCase { "exactly_1000", "1000", 1000, true, "0" }, DrawCase { "just_short", "999", 999, false, "999" },
        DrawCase { "more", "2500", 2500, true, "1500" }, DrawCase { "fraction_above", "1500.7", 1500, true, "500" },
        DrawCase { "fraction_below", "999.99", 999, false, "999.99" }, DrawCase { "negative", "-500", 0, false, "-500" },
        DrawCase { "not_a_number", "lots", 0, false, "lots" }, DrawCase { "huge", "1e300", 0, false, "1e300" }),
    [](auto const& param_info) { return std::string(param_info.param.name); });

// The payment has to come off the current balance each time: 2500 leaves 1500, then 500, which no
// longer pays for a third draw.
TEST(LuckyDraw, TwoDrawsInARowCostAThousandEachStoredAtOnce)
{
    auto app = lucky_draw_with(2500);
    for (std::string const after : { "1500", "500" }) {
        app->run("tap 320 700");
        EXPECT_EQ(app->stored("save1", "Credit"), after) << "stored before the reveal";
        // The first tap picks the prize and the second returns to the draw; one frame more is
        // needed before the new balance is on the screen.
        app->run("tap 100 100\ntap 100 100\nframes 1");
        EXPECT_EQ(credit_line(*app), "text font=1 x=320 y=500 align=center colour=255,0,0 \"You Got " + after + " Credit\"\n");
    }
    EXPECT_EQ(lines_starting(app->run("tap 320 700"), "message"), not_enough);
    EXPECT_EQ(app->stored("save1", "Credit"), "500");
}

// The record page tests have a struct of the same name with other fields; the unnamed namespace in
// each file keeps the two apart.
struct BandCase {
    double y;
    std::string effect;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << "y=" << c.y; }

class LuckyDrawBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(LuckyDrawBands, StrictBoundsActFromTheFirstFrameAndNeverClick)
{
    auto app = lucky_draw_with(1000);
    auto const out = app->run("tap 320 " + std::to_string(GetParam().y) + "\nframes 1");
    // The scene lines are put before the create lines, so this compares which lines were logged
    // and not how the two kinds were mixed.
    EXPECT_EQ(lines_starting(out, "scene") + lines_starting(out, "create"), GetParam().effect);
    EXPECT_EQ(lines_starting(out, "sound"), "");
}

// The balance of 1000 pays for one draw, so a tap between 650 and 750 shows up as prize2 and not
// as a refusal. Going back takes 750 to 850, and the shared bound 750 does neither.
INSTANTIATE_TEST_SUITE_P(Bounds, LuckyDrawBands,
    ::testing::Values(BandCase { 650, "" }, BandCase { 651, "create prize2\n" }, BandCase { 749.5, "create prize2\n" },
        BandCase { 750, "" }, BandCase { 750.5, "scene rm_start\ncreate start_control\n" },
        BandCase { 849, "scene rm_start\ncreate start_control\n" }, BandCase { 850, "" }, BandCase { 400, "" },
        BandCase { 1000, "" }),
    PrintedName {});

TEST(PrizeReveal, FirstTapPicksSecondOpensTheOffersAndBringsTheDrawBackSilently)
{
    auto app = lucky_draw_with(1000);
    app->run("frames 1\ntap 320 700");
    EXPECT_EQ(app->screen(),
        "image spr_draw frame=animated x=320 y=480\n"
        "text font=2 x=320 y=700 align=center colour=128,0,255 \"Tap !\"\n")
        << "the tap that started the draw does not reach the reveal";

    // The first tap only settles the prize: nothing opens and no controller changes yet.
    auto const first = app->run("tap 320 700");
    EXPECT_EQ(lines_starting(first, "link") + lines_starting(first, "create"), "");
    auto const shown = app->screen();
    EXPECT_NE(shown.find("text font=2 x=320 y=700 align=center colour=128,0,255 \"Tap To Reveal Your Prize\"\n"), std::string::npos);
    // An unchanged screen after thirty frames also shows that the prize is picked once and not
    // anew on each frame.
    EXPECT_EQ(app->run("frames 30\nscreen"), shown) << "the prize stays until the next tap";

    // Tapped near a corner, since the reveal takes a tap anywhere and has no button of its own.
    auto const second = app->run("tap 5 5");
    EXPECT_EQ(lines_starting(second, "link"), offers);
    EXPECT_EQ(lines_starting(second, "create") + lines_starting(second, "end"), "create prize\nend prize2\n");
    EXPECT_EQ(app->state().credit, 0);
    EXPECT_EQ(lines_starting(app->output(), "sound").size(), std::string("sound snd_click\n").size())
        << "only the main menu's tap clicked";
}

TEST(PrizeReveal, PicksTheNinePrizesUniformly)
{
    int const draws = 900;
    // The balance covers exactly 900 draws, so the zero checked at the end shows that each draw
    // was paid once.
    auto app = lucky_draw_with(1000 * draws);
    std::map<int, int> frames;
    for (int i = 0; i < draws; ++i) {
        // The first tap pays and opens the reveal, the second picks. The prize is read before the
        // third tap, which takes the reveal off the screen.
        app->run("tap 320 700\ntap 1 1");
        auto const& commands = app->runtime().draw_list().commands();
        ASSERT_FALSE(commands.empty());
        // The prize image is the first thing the reveal draws, so its frame tells which prize was
        // picked.
        frames[commands.front().frame] += 1;
        app->run("tap 1 1");
    }
    // The prizes use the even frames: 0 for the first, 2 for the second, up to 16 for the ninth.
    std::map<int, int> expected_frames;
    for (int k = 1; k <= 9; ++k)
        expected_frames[2 * (k - 1)] = 0;
    for (auto const& [frame, count] : frames)
        EXPECT_TRUE(expected_frames.contains(frame)) << "frame " << frame;
    // This has to hold before the sum below, which runs only over the frames that were seen: a
    // prize that was never drawn would add nothing to it instead of 100.
    ASSERT_EQ(frames.size(), 9u);
    // 100 expected each; with 8 degrees of freedom chi-square stays below 26.1 but once in a thousand.
    double chi_square = 0;
    // Each prize adds its squared distance from 100 divided by 100, so a count of 110 adds 1 and a
    // count of 130 adds 9.
    for (auto const& [frame, count] : frames)
        chi_square += (count - 100.0) * (count - 100.0) / 100.0;
    EXPECT_LT(chi_square, 26.1);
    EXPECT_EQ(app->state().credit, 0);
}

// The drawing colour outlives the screen that set it: the menu title is black at first and violet
// after a visit to the draw, although the menu is the same.
TEST(LuckyDraw, LeavesVioletCurrentForTheMainMenuAfterGoBack)
{
    TestApp app;
    app.run("frames 1");
    EXPECT_EQ(lines_starting(app.screen(), "text font=1"), "text font=1 x=320 y=130 align=center colour=0,0,0 \"Korvane\"\n");
    app.run("frames 15\ntap 320 560\ntap 320 800\nframes 1");
    EXPECT_EQ(lines_starting(app.screen(), "text font=1"), "text font=1 x=320 y=130 align=center colour=128,0,255 \"Korvane\"\n");
}

TEST(LuckyDraw, ADrawAndARevisitThroughTheExecutable)
{
    TempFolder data;
    write_file(data.file("savedata.ini"), "[save1]\nCredit=1000\n");
    // The three taps at 320 700 pay, pick and return, which takes the balance from 1000 to 0. The
    // clock then moves on a day and the notification is delivered, which adds the revisit bonus.
    auto const result = run_korvane("--headless --data-dir " + data.path() + " --start \"2026-05-04 10:00:00\" --seed 7",
        "frames 15\ntap 320 560\ntap 320 700\ntap 320 700\ntap 320 700\n"
        "clock set \"2026-05-05 10:00:00\"\ndeliver\nframes 3\ndismiss\nframes 1\nscreen\nquit\n");
    EXPECT_EQ(result.status, 0) << result.err;
    auto const& out = result.out;
    EXPECT_EQ(lines_starting(out, "link"), offers);
    EXPECT_EQ(lines_starting(out, "message"), "message modal \"1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!\"\n");
    EXPECT_NE(lines_starting(out, "notify schedule 2026-05-06 10:00:00 \"Time to Workout!\" \""), "")
        << "renewed from the delivery";
    // The balance is again what it was at the start, now made of 0 left and 1000 of bonus; the
    // link line checked above shows that a draw took place in between.
    EXPECT_EQ(lines_starting(out, "text font=1"), "text font=1 x=320 y=500 align=center colour=255,0,0 \"You Got 1000 Credit\"\n");
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_NE(read_file(data.file("savedata.ini")).find("Credit=1000"), std::string::npos);
}

}
}

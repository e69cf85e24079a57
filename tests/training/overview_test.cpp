/*
 * Walks the app to the overview screen and checks the question of the first run, the counts drawn
 * for the stored code and what the start button hands to the training day. Answers come through
 * the driver's answer command or are posted to the app with a question number of the test's
 * choice. A confirmed answer is stored and ends the asking; a cancelled or late one leaves the
 * file alone, so the question returns. Drawings are read a frame after the screen is reached,
 * while some taps are sent before that frame.
 */
#include "training_scripts.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace korvane::testing {
namespace {

std::string const question_line
    = "question 1 \"To determine how fit you are , please tell us how many situp you can do nonstop: \" 10\n";

// Reads the three counts back out of a printed draw list and joins them with spaces, as in "4x 3x
// 3x". If one of them is not drawn the result is "none", so a wrong screen fails the comparison
// with a readable word.
std::string shown_counts(const std::string& screen)
{
    std::string counts;
    for (int x : { 120, 265, 445 }) {
        // The space after 600 ends the number, so that a text at y=600.5 does not match.
        auto at = screen.find("text font=2 x=" + std::to_string(x) + " y=600 ");
        if (at == std::string::npos)
            return "none";
        // The first quote after the position opens the drawn text; the length leaves out both
        // quotes.
        auto open = screen.find('"', at);
        counts += screen.substr(open + 1, screen.find('"', open + 1) - open - 1) + " ";
    }
    // Drops the space after the last count. The string cannot be empty here, since each of the
    // three columns added at least that space.
    counts.pop_back();
    return counts;
}

TEST(Overview, FirstStartAsksTheQuestionAndShowsTheDefaultCode)
{
    TestApp app;
    EXPECT_EQ(lines_starting(app.run(reach_overview()), "question"), question_line);
    // The question is printed on the way in, but the overview's first drawing needs one more
    // frame.
    app.run("frames 1");
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=230 align=center colour=0,0,0 \"Korvane\"\n"
        "text font=2 x=320 y=350 align=center colour=0,0,0 \"Progress of Level 1\"\n"
        "image spr_progress_bar_1 frame=0 x=320 y=450\n"
        "text font=2 x=320 y=430 align=center colour=255,255,255 \"0 %\"\n"
        "text font=2 x=320 y=550 align=center colour=0,0,0 \"Workout For Today\"\n"
        "text font=2 x=120 y=600 align=center colour=0,0,0 \"4x\"\n"
        "text font=2 x=265 y=600 align=center colour=0,0,0 \"3x\"\n"
        "text font=2 x=445 y=600 align=center colour=0,0,0 \"3x\"\n"
        "image spr_1_100 frame=0 x=185 y=630\n"
        "image spr_2_100 frame=0 x=345 y=630\n"
        "image spr_3_100 frame=0 x=515 y=630\n"
        "image spr_start_today frame=0 x=320 y=750\n"
        "image spr_main_menu frame=0 x=320 y=850\n");
    // Asking alone must not mark the first run as over; that waits for a confirmed answer.
    EXPECT_EQ(app.stored("save1", "Firsttime"), std::nullopt);
}

struct AnswerCase {
    int answer;
    std::string code;
    std::string counts;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "answer " << c.answer; }

class ConfirmedAnswer : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(ConfirmedAnswer, StoresTheStartingCodeShowsItsCountsAndIsNeverAskedAgain)
{
    auto const& c = GetParam();
    TestApp app;
    app.run(reach_overview() + "frames 1");
    app.run("answer " + std::to_string(c.answer));
    EXPECT_EQ(app.stored("save1", "Firsttime"), "0");
    EXPECT_EQ(app.stored("save1", "Progress"), c.code);
    // The answer is kept as given, even -5, and only the code chosen from it is limited to the
    // table.
    EXPECT_EQ(app.state().beginningset, c.answer);
    EXPECT_EQ(std::to_string(app.state().progress), c.code);
    EXPECT_EQ(shown_counts(app.screen()), c.counts);

    // Back to the main menu and in again, and after a new launch: no question.
    EXPECT_EQ(lines_starting(app.run("tap 320 850\n" + reach_overview()), "question"), "");
    // Until here memory could have held the question back; after a new launch only the stored
    // Firsttime and Progress can.
    app.relaunch();
    EXPECT_EQ(lines_starting(app.run(reach_overview() + "frames 1"), "question"), "");
    EXPECT_EQ(shown_counts(app.screen()), c.counts);
}

// 10 and 20 are the last answers of their codes: 10 gives 111, 20 gives 112 and 21 gives 113. Zero
// and negative answers fall to 111 like any other low one.
INSTANTIATE_TEST_SUITE_P(Answers, ConfirmedAnswer,
    ::testing::Values(AnswerCase { 15, "112", "7x 7x 7x" }, AnswerCase { 25, "113", "14x 17x 17x" },
        AnswerCase { 10, "111", "4x 3x 3x" }, AnswerCase { 20, "112", "7x 7x 7x" }, AnswerCase { 0, "111", "4x 3x 3x" },
        AnswerCase { -5, "111", "4x 3x 3x" }, AnswerCase { 21, "113", "14x 17x 17x" }),
    PrintedName {});

TEST(Overview, ACancelledQuestionStoresNothingAndIsAskedAgainNextVisit)
{
    TestApp app;
    app.run(reach_overview() + "frames 1\ncancel");
    EXPECT_EQ(app.stored("save1", "Firsttime"), std::nullopt);
    EXPECT_EQ(app.stored("save1", "Progress"), std::nullopt);
    EXPECT_EQ(shown_counts(app.screen()), "4x 3x 3x");
    // The tap at 850 is on the main menu button, so this leaves the overview and comes back to a
    // new one.
    auto const again = app.run("tap 320 850\n" + reach_overview());
    // The second asking carries number 2, which is how an answer is matched to the question it
    // belongs to.
    EXPECT_EQ(lines_starting(again, "question"), "question 2 \"To determine how fit you are , please tell us how many situp you can do nonstop: \" 10\n");
}

TEST(Overview, AnAnswerAfterTheOverviewClosedIsLostAndTheDayRunsWithTheCountsShown)
{
    TestApp app;
    // The start button is tapped with the question still open, which closes the overview under it.
    app.run(reach_overview() + "tap 320 750");
    ASSERT_TRUE(app.runtime().find("training_control_2"));
    app.run("answer 25");
    EXPECT_EQ(app.stored("save1", "Firsttime"), std::nullopt);
    EXPECT_EQ(app.stored("save1", "Progress"), std::nullopt);
    // An accepted 25 would have given 113 and a first count of 14; the day keeps 111 and its first
    // count, 4.
    EXPECT_EQ(app.state().progress, 111);
    EXPECT_EQ(app.state().display, 4);

    app.relaunch();
    // Question numbers begin at 1 again in a new launch, so the same line is expected as on the
    // very first visit.
    EXPECT_EQ(lines_starting(app.run(reach_overview()), "question"), question_line);
}

TEST(Overview, AnswersToAnotherQuestionAreIgnored)
{
    TestApp app;
    // The first visit's question stays open; the second visit asks question 2.
    app.run(reach_overview() + "tap 320 850\n" + reach_overview());
    // Posted directly because the driver's answer goes to the open question 2, while this one must
    // carry the old number 1. Taken by mistake, 25 would store 113.
    app.app().post(QuestionAnswer { 1, true, 25 });
    app.run("frames 1");
    EXPECT_EQ(app.stored("save1", "Firsttime"), std::nullopt);
    // The open question still takes its own answer after the stray one was dropped.
    app.run("answer 15");
    EXPECT_EQ(app.stored("save1", "Progress"), "112");
}

struct StoredCase {
    std::string progress;
    std::string level_line;
    std::string stage; // the progress image and its text, or "" for none
    std::string counts;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << "code " << c.progress; }

class StoredCode : public ::testing::TestWithParam<StoredCase> { };

TEST_P(StoredCode, ShowsItsRowOrTheInitialValuesOutsideTheTable)
{
    auto const& c = GetParam();
    TestApp app(at_code(c.progress, "Total=5\nDay=2\n"));
    app.run(reach_overview() + "frames 1");
    auto const screen = app.screen();
    EXPECT_TRUE(has_line(screen, "text font=2 x=320 y=350 align=center colour=0,0,0 \"" + c.level_line + "\"")) << screen;
    // The image and its text are joined in this fixed order, so an empty stage demands that both
    // are absent.
    EXPECT_EQ(lines_starting(screen, "image spr_progress") + lines_starting(screen, "text font=2 x=320 y=430"), c.stage);
    EXPECT_EQ(shown_counts(screen), c.counts);
    EXPECT_EQ(app.state().total, 5);
    EXPECT_EQ(app.state().daysfollowed, 2);
    EXPECT_EQ(lines_starting(app.output(), "question"), "");
}

// The first digit is the level and the middle one the stage: 331 shows level 3 with bar 3 and 66
// %, 522 shows level 5 with bar 2 and 33 %. A number outside the table gets level 1 and the
// initial counts but no bar, which sets 134 apart from the unreadable "lots", shown in full as
// 111.
INSTANTIATE_TEST_SUITE_P(Codes, StoredCode,
    ::testing::Values(StoredCase { "211", "Progress of Level 2",
                          "image spr_progress_bar_1 frame=0 x=320 y=450\ntext font=2 x=320 y=430 align=center colour=255,255,255 \"0 %\"\n",
                          "5x 8x 8x" },
        StoredCase { "522", "Progress of Level 5",
            "image spr_progress_bar_2 frame=0 x=320 y=450\ntext font=2 x=320 y=430 align=center colour=255,255,255 \"33 %\"\n",
            "45x 45x 44x" },
        StoredCase { "331", "Progress of Level 3",
            "image spr_progress_bar_3 frame=0 x=320 y=450\ntext font=2 x=320 y=430 align=center colour=255,255,255 \"66 %\"\n",
            "17x 19x 19x" },
        StoredCase { "134", "Progress of Level 1", "", "4x 3x 3x" }, StoredCase { "-211", "Progress of Level 1", "", "4x 3x 3x" },
        StoredCase { "99999999", "Progress of Level 1", "", "4x 3x 3x" },
        // a code with a fraction matches no row; a text reads as missing, the default 111
        StoredCase { "233.9", "Progress of Level 1", "", "4x 3x 3x" }, StoredCase { "111.7", "Progress of Level 1", "", "4x 3x 3x" },
        StoredCase { "111.000", "Progress of Level 1",
            "image spr_progress_bar_1 frame=0 x=320 y=450\ntext font=2 x=320 y=430 align=center colour=255,255,255 \"0 %\"\n",
            "4x 3x 3x" },
        StoredCase { "lots", "Progress of Level 1",
            "image spr_progress_bar_1 frame=0 x=320 y=450\ntext font=2 x=320 y=430 align=center colour=255,255,255 \"0 %\"\n",
            "4x 3x 3x" }),
    PrintedName {});

// "Firsttime" asks the question only when it is exactly 1; counts still drop their fraction.
TEST(Overview, OnlyAFirsttimeOfExactlyOneAsksTheQuestion)
{
    // 0.9 and 1.5 lie on either side of 1, so neither rounding nor cutting off the fraction could
    // pass both.
    for (auto const& [firsttime, asked] : { std::pair { "1", true }, std::pair { "1.0", true }, std::pair { "1.5", false },
             std::pair { "0.9", false }, std::pair { "2", false } }) {
        // Each value gets an app and a folder of its own, so an asked question is number 1 every
        // time.
        TestApp app({ .save_file = std::string("[save1]\nFirsttime=") + firsttime + "\nProgress=111\nTotal=12.9\nDay=3.5\n" });
        EXPECT_EQ(lines_starting(app.run(reach_overview()), "question"), asked ? question_line : "") << firsttime;
        EXPECT_EQ(app.state().total, 12);
        EXPECT_EQ(app.state().daysfollowed, 3);
    }
}

struct BandCase {
    double y;
    std::string effect; // what the tap leads to, or "" for nothing but the click
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << "y=" << c.y; }

class OverviewBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(OverviewBands, ActsFromItsFirstFrameOnlyStrictlyInsideABand)
{
    TestApp app(at_code("111"));
    app.run(reach_overview());
    // The first frame of the overview: it has no input lock.
    auto const out = app.run("tap 100 " + std::to_string(GetParam().y) + "\nframes 1");
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(lines_starting(out, "create") + lines_starting(out, "scene"), GetParam().effect);
}

// The start button acts from 700.5 to 799 and the main menu from 801 to 899.5, while the borders
// 700, 800 and 900 belong to neither. At 450 lies the progress bar, which takes no taps.
INSTANTIATE_TEST_SUITE_P(Bounds, OverviewBands,
    ::testing::Values(BandCase { 700, "" }, BandCase { 700.5, "create training_control_2\n" }, BandCase { 799, "create training_control_2\n" },
        BandCase { 800, "" }, BandCase { 801, "create start_control\nscene rm_start\n" },
        BandCase { 899.5, "create start_control\nscene rm_start\n" }, BandCase { 900, "" }, BandCase { 450, "" }),
    PrintedName {});

TEST(Overview, StartInTheFirstFrameHandsOverTheRowOfTheStoredCode)
{
    TestApp app(at_code("233"));
    // The tap is handled before the overview's first step and first drawing.
    app.run(reach_overview() + "tap 320 750");
    // The day opens at set 1, so display holds the first count of the row, 25. The row must have
    // been looked up on creation, as no step or drawing has happened yet.
    EXPECT_EQ(app.state().set, 1);
    EXPECT_EQ(app.state().display, 25);
    EXPECT_EQ((std::array { app.state().set1, app.state().set2, app.state().set3, app.state().level }), (std::array<Whole, 4> { 25, 24, 23, 2 }));
    // The whole list is compared, order included, so a controller left over from the overview
    // would fail the test.
    EXPECT_EQ(app.runtime().controller_names(), (std::vector<std::string_view> { "reward", "oControl", "training_control_2" }));
}

TEST(Overview, StartInTheFrameOfTheFirstRunAnswerRunsTheDayAtTheNewCode)
{
    TestApp app;
    app.run(reach_overview() + "frames 1");
    // Posting runs no frame, so the answer is still waiting when the tap arrives and both are
    // handled in the same one. The answer must count first: 15 gives 112, and the day starts with
    // 7 instead of the 4 of code 111.
    app.app().post(QuestionAnswer { 1, true, 15 });
    app.run("tap 320 750");
    EXPECT_EQ(app.state().progress, 112);
    EXPECT_EQ(app.state().display, 7);
    EXPECT_EQ(app.stored("save1", "Progress"), "112");
}

}
}

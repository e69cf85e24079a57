/*
 * Plays a training day to its end on the headless app and checks what the feedback screen and the
 * completion screens after it draw, store and open. A test starts from a save file with a given
 * Progress code, runs a script up to the screen it is about, and in many cases then taps at a
 * chosen height. File and memory are checked separately, because an answer changes the stored code
 * while the running day keeps its own. Day data is stored when the feedback screen appears, credit
 * only once an answer is given.
 */
#include "training_scripts.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// Ends in a newline because lines_starting puts one after each line it returns, so the two compare
// equal as they stand.
std::string const full_edition_link = "link https://play.google.com/store/apps/details?id=com.quellmark.korvane.full\n";

// The day is filed under the old count and the count then goes up by one: a stored 34 writes entry
// 34 and leaves Day=35.
struct DayCase {
    std::string stored_day; // "" for no "Day"
    std::string index;      // where the day entry goes
    std::string day_after;
};
// googletest finds this by the argument's type, and PrintedName builds the test name from it:
// "Day=-3" becomes Day_minus_3. Two cases of one suite that print alike would clash.
void PrintTo(const DayCase& c, std::ostream* os) { *os << (c.stored_day.empty() ? "no Day" : "Day=" + c.stored_day); }

class DayRecord : public ::testing::TestWithParam<DayCase> { };

TEST_P(DayRecord, IsStoredAsTheFeedbackScreenIsCreatedAndTouchesNoOtherKey)
{
    auto const& c = GetParam();
    std::string const day = c.stored_day.empty() ? "" : "Day=" + c.stored_day + "\n";
    // The added lines carry on the save1 section before opening two others. Credit, Keep and the
    // entries numbered 99 are bystanders that must come through the save unchanged.
    TestApp app(at_code("111", day + "Credit=77\nKeep=yes\n[Date]\n99=1/1/2020\n[Dailytotal]\n99=12\n"));
    app.run(reach_feedback());
    LocalTime const now = app.platform().clock().now();
    // Stops here if the script did not reach the feedback screen, since the checks below would
    // then speak of another moment of the day.
    ASSERT_TRUE(app.runtime().find("training_control_4"));

    EXPECT_EQ(app.stored("save1", "Day"), c.day_after);
    // The date is written day first and without leading zeros: the default start of 2026-03-07
    // gives 7/3/2026.
    EXPECT_EQ(app.stored("Date", c.index.c_str()), "7/3/2026");
    // The day's total is the sum of the three counts of code 111: 4 + 3 + 3 = 10.
    EXPECT_EQ(app.stored("Dailytotal", c.index.c_str()), "10");
    auto const next = app.stored("save1", "Nextworkout");
    ASSERT_TRUE(next);
    // Exact equality holds the writer to enough digits for the text to parse back to the value in
    // memory; the 1e-9 below only allows for the arithmetic on the clock's time.
    EXPECT_EQ(std::stod(*next), app.state().nextworkout);
    EXPECT_NEAR(app.state().nextworkout, to_datetime(now) + 1, 1e-9);
    // Memory still holds the count the day began with, while the file is already one ahead: for
    // Day=34 it is 34 here and 35 on disk.
    EXPECT_EQ(std::to_string(app.state().daysfollowed), c.index);

    EXPECT_EQ(app.stored("save1", "Progress"), "111");
    EXPECT_EQ(app.stored("save1", "Credit"), "77");
    EXPECT_EQ(app.stored("save1", "Keep"), "yes");
    EXPECT_EQ(app.stored("Date", "99"), "1/1/2020");
    EXPECT_EQ(app.stored("Dailytotal", "99"), "12");
}

INSTANTIATE_TEST_SUITE_P(StoredDays, DayRecord,
    ::testing::Values(DayCase { "", "0", "1" }, DayCase { "1", "1", "2" }, DayCase { "34", "34", "35" },
        // hand-edited values: a fraction is cut off, a text or a negative count counts as missing
        DayCase { "2.7", "2", "3" }, DayCase { "many", "0", "1" }, DayCase { "-3", "0", "1" }),
    PrintedName {});

TEST(FeedbackScreen, DrawsTheTitleTheExplanationAndThreeAnswers)
{
    TestApp app(at_code("111"));
    app.run(reach_feedback());
    // The three answers are drawn at 650, 750 and 850, the middles of the bands that
    // FeedbackAnswer taps.
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=230 align=center colour=0,0,0 \"Korvane\"\n"
        "text font=3 x=320 y=350 align=center colour=0,0,0 \"Just like a real personal trainer,\\r\\nthe app adjusts the "
        "exercise regimen based on \\r\\nhow taxing you think the workout was, \\r\\nwhich you just completed\"\n"
        "image spr_too_hard frame=0 x=320 y=650\n"
        "image spr_just_right frame=0 x=320 y=750\n"
        "image spr_too_easy frame=0 x=320 y=850\n");
}

// The code is text, as it stands in the save file, so that a case can also hold something that is
// no ordinary code, such as 1e300.
struct AnswerCase {
    std::string code;
    double y;
    std::string progress_after; // as stored
    std::string screen;         // what the tap creates, "" when the feedback screen stays
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "code " << c.code << " y=" << c.y; }

class FeedbackAnswer : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(FeedbackAnswer, StoresTheNextCodeOnlyInTheFileAndOpensItsCompletionScreen)
{
    auto const& c = GetParam();
    TestApp app(at_code(c.code));
    app.run(reach_feedback() + unlock);
    // Read before the tap, to show afterwards that the answer left it alone. It comes from the app
    // and not from c.code, whose text need not match the number in memory.
    Whole const day_code = app.state().progress;
    auto const out = app.run("tap 320 " + std::to_string(c.y));
    // The click is heard wherever the tap lands: y=300 expects the sound although no answer is
    // taken.
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(created(out), c.screen);
    EXPECT_EQ(app.stored("save1", "Progress"), c.progress_after);
    EXPECT_EQ(app.state().progress, day_code) << "memory keeps the day's code";
    // The feedback screen goes exactly when a completion screen opens; after a miss it must still
    // be there for another try.
    EXPECT_EQ(app.runtime().find("training_control_4") != nullptr, c.screen.empty());
}

// Code 122 has room both ways, so the stored code tells which answer was taken: 112, 122 or 132.
// The outer borders 600 and 900 miss, while an inner border belongs to the answer below it: 699
// gives 112 but 700 gives 122, and 799 gives 122 but 800 gives 132.
INSTANTIATE_TEST_SUITE_P(Bounds, FeedbackAnswer,
    ::testing::Values(AnswerCase { "122", 600, "122", "" }, AnswerCase { "122", 600.5, "112", "training_control_5" },
        AnswerCase { "122", 699, "112", "training_control_5" }, AnswerCase { "122", 700, "122", "training_control_5" },
        AnswerCase { "122", 799, "122", "training_control_5" }, AnswerCase { "122", 800, "132", "training_control_5" },
        AnswerCase { "122", 899, "132", "training_control_5" }, AnswerCase { "122", 900, "122", "" },
        AnswerCase { "122", 300, "122", "" }),
    PrintedName {});

// Too hard lowers the middle digit, down to 1: 123 gives 113 and 111 stays. Too easy raises it,
// and past 3 it returns to 1 in the next level with the last digit kept: 732 gives 812. Level 8
// has no next level, so 831 stays and training_control_7 opens. 1e300 ends at 121, the step up
// from the default 111.
INSTANTIATE_TEST_SUITE_P(Codes, FeedbackAnswer,
    ::testing::Values(AnswerCase { "111", too_hard, "111", "training_control_5" },
        AnswerCase { "123", too_hard, "113", "training_control_5" }, AnswerCase { "131", too_easy, "211", "training_control_6" },
        AnswerCase { "731", too_easy, "811", "training_control_6" }, AnswerCase { "732", too_easy, "812", "training_control_6" },
        AnswerCase { "831", too_easy, "831", "training_control_7" }, AnswerCase { "833", too_easy, "833", "training_control_7" },
        AnswerCase { "833", too_hard, "823", "training_control_5" }, AnswerCase { "833", just_right, "833", "training_control_5" },
        // outside the table: the stored code stays as it is and the day ends as an ordinary one
        AnswerCase { "134", too_easy, "134", "training_control_5" }, AnswerCase { "-5", too_hard, "-5", "training_control_5" },
        AnswerCase { "1e300", too_easy, "121", "training_control_5" }),
    PrintedName {});

struct CompletionCase {
    std::string code;
    int answer;
    std::string screen;
};
// Only the code goes into the name, so a second answer for a code already in this suite would need
// the answer printed as well.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << "code " << c.code; }

class CompletionScreen : public ::testing::TestWithParam<CompletionCase> { };

TEST_P(CompletionScreen, DrawsTheTitleItsMessageAndItsButtons)
{
    auto const& c = GetParam();
    TestApp app(at_code(c.code));
    app.run(reach_completion(c.answer));
    EXPECT_EQ(app.screen(), c.screen);
}

// A std::string rather than a literal, so that the cases below can append to it with +.
std::string const title = "text font=1 x=320 y=230 align=center colour=0,0,0 \"Korvane\"\n";

// One case for each completion screen: an ordinary day, a finished level and the finished program.
// The full version button sits at 750 on the first and at 650 on the other two, which have one
// more button; CompletionBands expects the taps to follow.
INSTANTIATE_TEST_SUITE_P(Screens, CompletionScreen,
    ::testing::Values(CompletionCase { "111", just_right,
                          title
                              + "text font=3 x=320 y=350 align=center colour=0,0,0 \"You're done for today!\\r\\nTo reward your "
                                "hardwork, 1000 credit is\\r\\ngiven and now you can take part in our\\r\\nlucky draw.\\r\\n\\r\\nTo "
                                "SPEED UP your progress, download our FULL version.\"\n"
                                "image spr_fullversion frame=0 x=320 y=750\n"
                                "image spr_continue frame=0 x=320 y=850\n" },
        CompletionCase { "131", too_easy,
            title
                + "text font=3 x=320 y=320 align=center colour=0,0,0 \"Congratulations! You've already completed Level 1 ! "
                  "\\r\\nTo reward your hardwork, 1000 credit is given \\r\\nand now you can take part in our lucky draw.\\r\\nTo "
                  "SPEED UP your progress, download our FULL version.\"\n"
                  "image spr_fullversion frame=0 x=320 y=650\n"
                  "image spr_fb frame=0 x=320 y=750\n"
                  "image spr_continue frame=0 x=320 y=850\n" },
        CompletionCase { "833", too_easy,
            title
                + "text font=3 x=320 y=350 align=center colour=0,0,0 \"You have justed completed our 8 level program.\\r\\nTo "
                  "reward your hardwork, 1000 credit is\\r\\ngiven and now you can take part in our lucky draw.\\r\\nTo continue "
                  "training, download our FULL version.\"\n"
                  "image spr_fullversion frame=0 x=320 y=650\n"
                  "image spr_fb frame=0 x=320 y=750\n"
                  "image spr_continue frame=0 x=320 y=850\n" }),
    PrintedName {});

TEST(LevelDoneScreen, NamesTheLevelJustCompleted)
{
    TestApp app(at_code("731"));
    app.run(reach_completion(too_easy));
    // The message names the level of the day just done, although the stored code has already moved
    // on to 811, so it cannot be built from the stored code.
    EXPECT_NE(app.screen().find("\"Congratulations! You've already completed Level 7 ! \\r\\n"), std::string::npos);
    EXPECT_EQ(app.stored("save1", "Progress"), "811");
}

struct CompletionBand {
    std::string code;
    int answer;
    double y;
    std::string effect; // link, create and scene lines of the tap
};
void PrintTo(const CompletionBand& c, std::ostream* os) { *os << "code " << c.code << " y=" << c.y; }

class CompletionBands : public ::testing::TestWithParam<CompletionBand> { };

// A tap on a border does nothing here, unlike on the feedback screen, where 700 and 800 count as
// answers: 799 and 801 act, 800 does not.
TEST_P(CompletionBands, ActOnlyStrictlyInsideTheScreensOwnBands)
{
    auto const& c = GetParam();
    TestApp app(at_code(c.code));
    app.run(reach_completion(c.answer) + unlock);
    // The tap is at x=100 while the buttons are drawn at 320, since the bands go by height alone.
    auto const out = app.run("tap 100 " + std::to_string(c.y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    // The lines are joined by kind and not as printed, so an expected effect must list links
    // first, then creates, then scenes.
    EXPECT_EQ(lines_starting(out, "link") + lines_starting(out, "create") + lines_starting(out, "scene"), c.effect);
}

std::string const to_records = "create record_control\nscene rm_record\n";
std::string const WallPost = "create Facebook_Init\n";

// Copies the strings defined above when the program starts, so they must stay ahead of this array
// and in the same file.
CompletionBand const bands[] = {
    // day done: full edition above 700 and below 800, nothing between 600 and 700
    { "111", just_right, 600, "" }, { "111", just_right, 650, "" }, { "111", just_right, 700, "" },
    { "111", just_right, 701, full_edition_link }, { "111", just_right, 799, full_edition_link }, { "111", just_right, 800, "" },
    { "111", just_right, 801, to_records }, { "111", just_right, 899, to_records }, { "111", just_right, 900, "" },
    // level done
    { "131", too_easy, 600, "" }, { "131", too_easy, 601, full_edition_link }, { "131", too_easy, 699, full_edition_link },
    { "131", too_easy, 700, "" }, { "131", too_easy, 701, WallPost }, { "131", too_easy, 799, WallPost }, { "131", too_easy, 800, "" },
    { "131", too_easy, 850, to_records }, { "131", too_easy, 900, "" }, { "131", too_easy, 500, "" },
    // program done
    { "833", too_easy, 600, "" }, { "833", too_easy, 650, full_edition_link }, { "833", too_easy, 700, "" },
    { "833", too_easy, 750, WallPost }, { "833", too_easy, 800, "" }, { "833", too_easy, 850, to_records },
    { "833", too_easy, 900, "" },
};
INSTANTIATE_TEST_SUITE_P(Bounds, CompletionBands, ::testing::ValuesIn(bands), PrintedName {});

TEST(CompletionScreens, StoreTheCreditAtOnceAndKeepItWhenTheAppEndsThere)
{
    TestApp app(at_code("111"));
    app.run(reach_feedback() + unlock);
    EXPECT_EQ(app.stored("save1", "Credit"), std::nullopt) << "no credit before the answer";
    app.run("tap 320 750");
    ASSERT_TRUE(app.runtime().find("training_control_5"));
    // Checked on disk before anything else runs, so the credit cannot depend on leaving the screen
    // or closing the app.
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
    EXPECT_EQ(app.state().credit, 1000);
    // Neither the end of the session nor the new start may write over the stored 1000.
    app.relaunch();
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
}

TEST(CompletionScreens, EachWallPostTapStartsAWallPostOfItsOwnAndTheScreenStays)
{
    TestApp app(at_code("833"));
    app.run(reach_completion(too_easy) + unlock);
    // Four taps but two names: the taps at 650 open the link and create nothing, and the second
    // wall post does not wait for the first.
    EXPECT_EQ(created(app.run("tap 320 750\ntap 320 750\ntap 320 650\ntap 320 650")), "Facebook_Init Facebook_Init");
    // output() reaches back to the start of the app, so this also shows that no link was opened on
    // the way here.
    EXPECT_EQ(lines_starting(app.output(), "link"), full_edition_link + full_edition_link);
    EXPECT_TRUE(app.runtime().find("training_control_7"));
}

TEST(FeedbackScreen, AnAppEndedBeforeTheAnswerKeepsTheDayAndTheCodeButAwardsNoCredit)
{
    TestApp app(at_code("131"));
    app.run(reach_feedback());
    app.relaunch();
    // The save had no Day, so the count went from 0 to 1 as the feedback screen appeared; the code
    // and the credit wait for the answer.
    EXPECT_EQ(app.stored("save1", "Day"), "1");
    EXPECT_EQ(app.stored("save1", "Progress"), "131");
    EXPECT_EQ(app.stored("save1", "Credit"), std::nullopt);
}

}
}

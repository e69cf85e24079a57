/*
 * Drives the set, rest and guide screens of a training day through scripted frames and taps, then
 * checks what they draw, create and store. A test starts an app at a given code, runs a reach
 * script that stops in the frame where the wanted screen is created, and usually lets the 15-frame
 * input lock pass before tapping. A set leads to a rest or, after the third, to the feedback
 * screen; rests and guides lead back to a set. Order matters, because a tap sent during the lock
 * only clicks.
 */
#include "training_scripts.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

std::string big_number(const std::string& screen)
{
    // Takes the first quoted text after the first font 0 entry, so the line holding "24" yields
    // 24. A screen without that font yields "none", which matches no number.
    auto at = screen.find("text font=0 ");
    if (at == std::string::npos)
        return "none";
    auto open = screen.find('"', at);
    return screen.substr(open + 1, screen.find('"', open + 1) - open - 1);
}

TEST(SetScreen, ShowsTheCountThePictureAndTheTwoButtons)
{
    TestApp app(at_code("233"));
    app.run(reach_set(2));
    EXPECT_EQ(app.screen(),
        "text font=2 x=320 y=285 align=center colour=0,0,0 \"Please Complete\"\n"
        "text font=0 x=320 y=400 align=center colour=0,0,0 \"24\"\n"
        "image spr_2_200 frame=0 x=320 y=580\n"
        "image spr_done frame=0 x=320 y=850\n"
        "image spr_tutorial frame=0 x=320 y=750\n");
    // The day's total is already complete at the second set: 25 + 24 + 23 = 72 for code 233. It is
    // not a running sum of the sets done.
    EXPECT_EQ(app.state().dailytotal, 72);
}

struct RestCase {
    std::string code;
    long long seconds;
};
// GoogleTest finds this overload through the parameter's namespace when it prints a case, so it
// has to stay in the same namespace as the struct.
void PrintTo(const RestCase& c, std::ostream* os) { *os << "code " << c.code; }

class RestCountdown : public ::testing::TestWithParam<RestCase> { };

TEST_P(RestCountdown, ShowsTheFullPauseFirstAndOneLastThenTheNextSetAfterExactlyThatManySeconds)
{
    auto const& c = GetParam();
    TestApp app(at_code(c.code));
    app.run(reach_rest(1));
    auto const created_in = app.runtime().frame_number();
    ASSERT_TRUE(app.runtime().find("training_control_3"));
    EXPECT_EQ(big_number(app.screen()), std::to_string(c.seconds));
    app.run("frames 29");
    EXPECT_EQ(big_number(app.screen()), std::to_string(c.seconds));
    app.run("frames 1");
    EXPECT_EQ(big_number(app.screen()), std::to_string(c.seconds - 1));

    // 30 frames make a second. The 29 + 1 frames already run bring the total to 30 * seconds - 1,
    // the last frame of the rest: for 60 seconds, 30 + 1769 = 1799. One more frame must end it.
    app.run("frames " + std::to_string(30 * c.seconds - 31));
    EXPECT_EQ(big_number(app.screen()), "1");
    ASSERT_TRUE(app.runtime().find("training_control_3"));
    auto const last = app.run("frames 1");
    EXPECT_EQ(app.runtime().frame_number(), created_in + 30 * static_cast<unsigned long long>(c.seconds));
    // Joining the two filtered lists checks which controllers end and start, not the order of
    // those lines in the trace.
    EXPECT_EQ(lines_starting(last, "end") + lines_starting(last, "create"), "end training_control_3\ncreate training_control_2\n");
    // The set screen draws in that same frame; 0 is never shown.
    EXPECT_TRUE(has_line(app.screen(), "image spr_2_200 frame=0 x=320 y=580"));
    // The count comes from the app's state because the code outside the table has no row to take
    // an expected number from.
    EXPECT_EQ(big_number(app.screen()), std::to_string(app.state().set2));
}

// 233 and 833 share a pause because only the stage counts. 134 has stage digit 3 but gets 60, not
// 120: the table's own lookup finds no rest for it, so the default comes from elsewhere.
INSTANTIATE_TEST_SUITE_P(Stages, RestCountdown,
    ::testing::Values(RestCase { "111", 60 }, RestCase { "122", 90 }, RestCase { "233", 120 }, RestCase { "833", 120 },
        // outside the table: the first stage's pause
        RestCase { "134", 60 }),
    PrintedName {});

TEST(RestScreen, DrawsTheCountdownInOrder)
{
    TestApp app(at_code("122"));
    app.run(reach_rest(2));
    EXPECT_EQ(app.screen(),
        "text font=2 x=320 y=385 align=center colour=0,0,0 \"Now Rest For\"\n"
        "text font=0 x=320 y=480 align=center colour=0,0,0 \"90\"\n"
        "text font=2 x=320 y=630 align=center colour=0,0,0 \"Seconds\"\n"
        "image spr_continue frame=0 x=320 y=850\n");
}

TEST(SetScreen, EachDoneAddsItsCountToTheStoredTotal)
{
    struct Case {
        std::string stored; // "" for no "Total"
        std::string after_first, after_day;
    };
    // Code 111 has counts 4, 3 and 3, so the first done adds 4 and the whole day 10. A stored 2.9
    // counts as 2, giving 6 and then 12; negative, non-numeric and huge totals count as 0.
    for (auto const& c : std::initializer_list<Case> { { "", "4", "10" }, { "90", "94", "100" }, { "2.9", "6", "12" },
             { "-20", "4", "10" }, { "plenty", "4", "10" }, { "1e300", "4", "10" } }) {
        SCOPED_TRACE(c.stored);
        TestApp app(at_code("111", (c.stored.empty() ? "" : "Total=" + c.stored + "\n") + "Keep=yes\n"));
        app.run(reach_rest(1));
        EXPECT_EQ(app.stored("save1", "Total"), c.after_first);
        // Works because the script up to the first rest is an exact prefix of the one up to
        // feedback; cutting it off leaves the remainder of the same day. A change to either script
        // must keep that.
        app.run(reach_feedback().substr(reach_rest(1).size()));
        EXPECT_EQ(app.stored("save1", "Total"), c.after_day);
        EXPECT_EQ(app.stored("save1", "Keep"), "yes");
        EXPECT_EQ(app.state().dailytotal, 10);
    }
}

TEST(SetScreen, ReadsTheTotalAgainAtEveryDone)
{
    TestApp app(at_code("111", "Total=90\n"));
    app.run(reach_rest(1));
    // The file changes behind the app's back between two sets.
    write_file(app.save_path(), "[save1]\nFirsttime=0\nProgress=111\nTotal=1000\n");
    app.run(reach_feedback().substr(reach_rest(1).size()));
    // The two remaining sets add 3 + 3 to the 1000 now in the file. A total remembered from the
    // first done would have given 100.
    EXPECT_EQ(app.stored("save1", "Total"), "1006");
}

struct BandCase {
    std::string reach;
    double y;
    std::string effect; // the controllers the tap creates, or ""
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << "y=" << c.y << " creates " << (c.effect.empty() ? "nothing" : c.effect); }

class Bands : public ::testing::TestWithParam<BandCase> { };

TEST_P(Bands, ActOnlyStrictlyInsideAfterTheLock)
{
    auto const& c = GetParam();
    TestApp app(at_code("111"));
    app.run(c.reach + unlock);
    // The tap is far left of the buttons' centre at x=320, so a band is decided by height here.
    // The click sounds even where nothing is hit.
    auto const out = app.run("tap 100 " + std::to_string(c.y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(created(out), c.effect);
}

// Both edges are excluded: 701 to 799 opens the guide of the current exercise, 801 to 899 finishes
// the set, and 800 between them does nothing. After the third set the feedback screen follows
// instead of a rest.
INSTANTIATE_TEST_SUITE_P(SetScreen, Bands,
    ::testing::Values(BandCase { reach_set(1), 700, "" }, BandCase { reach_set(1), 701, "1_tutorial_control" },
        BandCase { reach_set(1), 799, "1_tutorial_control" }, BandCase { reach_set(1), 800, "" },
        BandCase { reach_set(1), 801, "training_control_3" }, BandCase { reach_set(1), 899, "training_control_3" },
        BandCase { reach_set(1), 900, "" }, BandCase { reach_set(1), 300, "" }, BandCase { reach_set(2), 750, "2_tutorial_control" },
        BandCase { reach_set(3), 750, "3_tutorial_control" }, BandCase { reach_set(3), 850, "training_control_4" }),
    PrintedName {});
// There is no guide button during a rest, so 750 must do nothing.
INSTANTIATE_TEST_SUITE_P(RestScreen, Bands,
    ::testing::Values(BandCase { reach_rest(1), 800, "" }, BandCase { reach_rest(1), 801, "training_control_2" },
        BandCase { reach_rest(1), 899, "training_control_2" }, BandCase { reach_rest(1), 900, "" }, BandCase { reach_rest(1), 750, "" }),
    PrintedName {});
INSTANTIATE_TEST_SUITE_P(Guide, Bands,
    ::testing::Values(BandCase { reach_guide(1), 800, "" }, BandCase { reach_guide(1), 801, "training_control_2" },
        BandCase { reach_guide(1), 899, "training_control_2" }, BandCase { reach_guide(1), 900, "" }, BandCase { reach_guide(1), 750, "" }),
    PrintedName {});

struct LockCase {
    std::string screen;
    std::string reach;
    double y;
    std::string effect; // the lines the acting tap prints besides its click
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.screen; }

class InputLock : public ::testing::TestWithParam<LockCase> { };

TEST_P(InputLock, TapsInTheFirstFifteenFramesOnlyClickAndTheSixteenthActs)
{
    auto const& c = GetParam();
    // Stage 3 is needed for the last case: answering too easy at 131 ends level 1 and brings up
    // training_control_6, while the same answer at 111 leads to training_control_5.
    TestApp app(at_code("131"));
    app.run(c.reach);
    ASSERT_TRUE(app.runtime().find(c.screen));
    auto const tap = "tap 320 " + std::to_string(c.y);
    // Each tap uses up one frame, so fifteen taps cover the whole lock with no separate wait.
    // Comparing the full output shows that they cause nothing beyond the click.
    for (int frame = 1; frame <= 15; ++frame) {
        auto const out = app.run(tap);
        ASSERT_EQ(out, "sound snd_click\n") << "frame " << frame;
    }
    auto const acting = app.run(tap);
    EXPECT_EQ(lines_starting(acting, "create") + lines_starting(acting, "link"), c.effect);
}

INSTANTIATE_TEST_SUITE_P(Screens, InputLock,
    ::testing::Values(LockCase { "training_control_2", reach_set(1), 850, "create training_control_3\n" },
        LockCase { "training_control_3", reach_rest(1), 850, "create training_control_2\n" },
        LockCase { "1_tutorial_control", reach_guide(1), 850, "create training_control_2\n" },
        LockCase { "training_control_4", reach_feedback(), 750, "create training_control_5\n" },
        LockCase { "training_control_5", reach_completion(just_right), 850, "create record_control\n" },
        LockCase { "training_control_6", reach_completion(too_easy), 650,
            "link https://play.google.com/store/apps/details?id=com.quellmark.korvane.full\n" }),
    PrintedName {});

struct GuideCase {
    int exercise;
    std::string name, title, picture;
    size_t lines, about_characters;
};
void PrintTo(const GuideCase& c, std::ostream* os) { *os << c.title; }

class GuideRoundTrip : public ::testing::TestWithParam<GuideCase> { };

TEST_P(GuideRoundTrip, ShowsTheExerciseAndComesBackToTheSameSetLeavingEverythingUnchanged)
{
    auto const& c = GetParam();
    // The extra keys give the save file values that a visit to the guide could disturb.
    TestApp app(at_code("233", "Total=40\nDay=3\n"));
    app.run(reach_set(c.exercise) + unlock);
    auto const state_before = app.run("state");
    auto const screen_before = app.screen();
    auto const file_before = read_file(app.save_path());

    // The second visit starts from the set screen that the first one came back to, so a change
    // that builds up over visits shows as well.
    for (int visit = 0; visit < 2; ++visit) {
        EXPECT_EQ(created(app.run("tap 320 750")), c.name);
        auto const guide = app.screen();
        EXPECT_EQ(lines_starting(guide, "text font=1"), "text font=1 x=320 y=130 align=center colour=0,0,0 \"" + c.title + "\"\n");
        EXPECT_EQ(lines_starting(guide, "image"),
            "image " + c.picture + " frame=0 x=320 y=700\nimage spr_done frame=0 x=320 y=850\n");
        app.run(unlock);
        EXPECT_EQ(created(app.run("tap 320 850")), "training_control_2");
        // The set screen is created anew on return and has its own lock; without this wait the
        // next visit's tap would only click.
        app.run(unlock);
        EXPECT_EQ(app.run("state"), state_before);
        EXPECT_EQ(app.screen(), screen_before);
        EXPECT_EQ(read_file(app.save_path()), file_before);
    }
}

TEST_P(GuideRoundTrip, TextIsShortLinesOfPlainTextSeparatedByCrLf)
{
    auto const& c = GetParam();
    TestApp app(at_code("111"));
    app.run(reach_guide(c.exercise));
    auto const& list = app.runtime().draw_list();
    ASSERT_EQ(list.commands().size(), 4u);
    auto const& command = list.commands()[1];
    EXPECT_EQ(command.font, 4);
    EXPECT_EQ(command.x, 320);
    EXPECT_EQ(command.y, 230);
    std::string const text(list.text(command));

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The last line has no separator after it, so the loop leaves it over. Text ending in a
    // separator would add an empty line here and fail the count.
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), c.lines);
    size_t characters = 0;
    for (auto const& line : lines) {
        // A stray carriage return or line feed left inside a piece means that some break was not
        // the full pair.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_LE(line.size(), 60u) << line;
        // The last line may be no longer than any other, as in a wrapped paragraph; it passes
        // against itself.
        EXPECT_GE(line.size(), lines.back().size()) << line;
        characters += line.size();
    }
    // Separators are not counted, and a tenth either way is allowed: 440 accepts 396 to 484.
    EXPECT_NEAR(static_cast<double>(characters), static_cast<double>(c.about_characters), 0.1 * static_cast<double>(c.about_characters));
    // These searches run on the unsplit text, so a line break inside either phrase fails the test.
    // Rewrapping a guide has to keep both phrases whole.
    EXPECT_NE(text.find("5 to 10 seconds"), std::string::npos);
    EXPECT_NE(text.find("one repetition"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Exercises, GuideRoundTrip,
    ::testing::Values(GuideCase { 1, "1_tutorial_control", "Plank Arm Raise", "spr_1_startingposition", 8, 440 },
        GuideCase { 2, "2_tutorial_control", "Plank Leg Raise", "spr_2_startingposition", 7, 360 },
        GuideCase { 3, "3_tutorial_control", "Side Plank", "spr_3_startingposition", 7, 320 }),
    PrintedName {});

}
}

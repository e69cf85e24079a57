#include "state/scenes.h"
#include "training_scripts.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// The screens of one day, from the main menu's training button to the record pages.
std::string const day_screens = "training_control training_control_2 training_control_3 training_control_2 training_control_3 "
                                "training_control_2 training_control_4 ";

// Runs a day from the main menu; each rest either runs out or is cut short by
// continue. Returns the clock reading when the day was recorded.
LocalTime run_day(TestApp& app, int answer, bool wait_out_rests)
{
    std::string const rest = wait_out_rests ? "frames 3600\n" : unlock + "tap 320 850\n";
    app.run(reach_overview() + "frames 1\ntap 320 750\n" + unlock + "tap 320 850\n" + rest + unlock + "tap 320 850\n" + rest + unlock
        + "tap 320 850");
    LocalTime const recorded = app.platform().clock().now();
    app.run(unlock + "tap 320 " + std::to_string(answer) + "\n" + unlock + "tap 320 850\nframes 15");
    return recorded;
}

void expect_next_workout(const TestApp& app, const LocalTime& recorded)
{
    auto const stored = app.stored("save1", "Nextworkout");
    ASSERT_TRUE(stored);
    EXPECT_NEAR(std::stod(*stored), to_datetime(recorded) + 1, 1e-9);
}

TEST(TrainingDay, AtTheDefaultCodeFromAFreshStartToTheNextCode)
{
    TestApp app;
    app.run(reach_overview() + "frames 1\nanswer 5");
    LocalTime const recorded = run_day(app, too_easy, false);

    EXPECT_EQ(created(app.output()), "reward oControl start_control " + day_screens + "training_control_5 record_control");
    EXPECT_EQ(app.runtime().scene(), scenes::rm_record);
    EXPECT_EQ(app.stored("save1", "Firsttime"), "0");
    EXPECT_EQ(app.stored("save1", "Progress"), "121");
    EXPECT_EQ(app.stored("save1", "Total"), "10");
    EXPECT_EQ(app.stored("save1", "Day"), "1");
    EXPECT_EQ(app.stored("Date", "0"), "7/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", "0"), "10");
    EXPECT_EQ(app.stored("Date", "1"), std::nullopt);
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
    expect_next_workout(app, recorded);

    // The record page leads back to the main menu; the next overview shows the new code.
    app.run("tap 320 850\n" + reach_overview() + "frames 1");
    auto const overview = app.screen();
    EXPECT_NE(overview.find("\"33 %\""), std::string::npos) << overview;
    EXPECT_NE(overview.find("x=120 y=600 align=center colour=0,0,0 \"6x\""), std::string::npos) << overview;
    EXPECT_EQ(app.state().progress, 121);
}

TEST(TrainingDay, AtCode233WithEveryRestRunningOutIntoTheNextLevel)
{
    TestApp app(at_code("233", "Total=100\nDay=4\n[Date]\n3=6/3/2026\n[Dailytotal]\n3=66\n"));
    LocalTime const recorded = run_day(app, too_easy, true);

    EXPECT_EQ(created(app.output()), "reward oControl start_control " + day_screens + "training_control_6 record_control");
    EXPECT_EQ(app.stored("save1", "Progress"), "313");
    EXPECT_EQ(app.stored("save1", "Total"), "172");
    EXPECT_EQ(app.stored("save1", "Day"), "5");
    EXPECT_EQ(app.stored("Date", "4"), "7/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", "4"), "72");
    EXPECT_EQ(app.stored("Date", "3"), "6/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", "3"), "66");
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
    expect_next_workout(app, recorded);
    // Memory keeps the day's code and level until the next overview.
    EXPECT_EQ(app.state().progress, 233);
    EXPECT_EQ(app.state().level, 2);
}

TEST(TrainingDay, TwoDaysOnOneCalendarDayAreTwoEntriesWithTheSameDate)
{
    TestApp app({ .start = "2026-03-07 22:00:00" });
    app.run(reach_overview() + "frames 1\nanswer 12");
    run_day(app, just_right, false);
    app.run("tap 320 850"); // the record page's continue, back to the main menu
    LocalTime const second = run_day(app, just_right, false);

    EXPECT_EQ(app.stored("save1", "Day"), "2");
    EXPECT_EQ(app.stored("Date", "0"), "7/3/2026");
    EXPECT_EQ(app.stored("Date", "1"), "7/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", "0"), "21");
    EXPECT_EQ(app.stored("Dailytotal", "1"), "21");
    EXPECT_EQ(app.stored("save1", "Total"), "42");
    EXPECT_EQ(app.stored("save1", "Progress"), "112");
    expect_next_workout(app, second);
    EXPECT_EQ(app.stored("save1", "Credit"), "2000");
}

// The next training day is the day after the one recorded, however close to
// midnight: the record page shows the calendar day of the stored datetime.
TEST(TrainingDay, ADayRecordedInItsLastHalfSecondShowsTheNextDayAsNext)
{
    TestApp app(at_code("111"));
    app.run(reach_set(3) + unlock + "clock set \"2026-03-06 23:59:59\"\nclock +0.6\ntap 320 850\n");
    app.run(unlock + "tap 320 " + std::to_string(just_right) + "\n" + unlock + "tap 320 850\nframes 15");
    EXPECT_EQ(app.stored("Date", "0"), "6/3/2026");
    EXPECT_TRUE(has_line(app.screen(), "text font=3 x=510 y=390 align=center colour=0,0,0 \"7/3/2026\"")) << app.screen();
    auto const stored = app.stored("save1", "Nextworkout");
    ASSERT_TRUE(stored);
    EXPECT_EQ(date_text(std::stod(*stored)), "7/3/2026");
}

TEST(TrainingDay, ADayLeftHalfWayKeepsTheConfirmedSetsAndStartsAgainAtExerciseOne)
{
    TestApp app(at_code("122", "Total=50\n"));
    app.run(reach_rest(1));
    app.relaunch();
    EXPECT_EQ(app.stored("save1", "Total"), "58");
    EXPECT_EQ(app.stored("save1", "Day"), std::nullopt);
    app.run(reach_set(1));
    EXPECT_EQ(app.state().set, 1);
    EXPECT_EQ(app.state().display, 8);
}

TEST(TrainingDay, TheExecutableRunsAWholeDayFromAScript)
{
    TempFolder data;
    std::string const script = "frames 15\ntap 320 500\nframes 1\nanswer 30\ntap 320 750\n" // overview, first-run answer, start
                               "frames 15\ntap 320 850\nframes 1800\n"                   // set 1, rest runs out
                               "frames 15\ntap 320 850\nframes 15\ntap 320 850\n"       // set 2, rest cut short
                               "frames 15\ntap 320 850\n"                                 // set 3
                               "frames 15\ntap 320 650\nframes 15\ntap 320 850\nquit\n"; // too hard, continue
    auto const result = run_korvane("--headless --data-dir " + data.path() + " --start \"2026-12-31 23:59:00\" --seed 7", script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(created(result.out), "reward oControl start_control " + day_screens + "training_control_5 record_control");
    EXPECT_EQ(lines_starting(result.out, "question"),
        "question 1 \"To determine how fit you are , please tell us how many situp you can do nonstop: \" 10\n");

    std::string const file = read_file(data.file("savedata.ini"));
    for (std::string const line : { "Firsttime=0", "Progress=113", "Total=48", "Day=1", "Credit=1000", "0=48" })
        EXPECT_NE(file.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << file;
    // The day was recorded after midnight, on the first day of the new year.
    EXPECT_NE(file.find("\n0=1/1/2027\n"), std::string::npos) << file;
}

}
}

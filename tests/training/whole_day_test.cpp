#include "state/scenes.h"
#include "support/case_name.h"
#include "training_scripts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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

struct Day {
    int answer;
    bool wait_out_rests;
    // The completion screen the answer leads to.
    std::string completion;
};

struct Stored {
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

struct WholeDays {
    std::string name;
    TestApp::Options options;
    // Given on the overview before the first day, unless the save file has answered.
    std::optional<int> first_run_answer;
    // Each from the main menu; the record page's continue leads from one day to the next.
    std::vector<Day> days;
    std::vector<Stored> stored;
    // Memory keeps the day's code and level until the next overview.
    Whole code_in_memory;
    Whole level_in_memory;
    // Texts of the overview that follows, which shows the new code.
    std::vector<std::string> next_overview_shows;
};
void PrintTo(const WholeDays& c, std::ostream* os) { *os << c.name; }

class TrainingDays : public ::testing::TestWithParam<WholeDays> { };

TEST_P(TrainingDays, AreRecordedAndTheNextOverviewStartsFromTheNewCode)
{
    auto const& c = GetParam();
    TestApp app(c.options);
    if (c.first_run_answer)
        app.run(reach_overview() + "frames 1\nanswer " + std::to_string(*c.first_run_answer));
    std::string trail = "reward oControl";
    LocalTime recorded;
    for (size_t day = 0; day < c.days.size(); ++day) {
        if (day > 0)
            app.run("tap 320 850");
        recorded = run_day(app, c.days[day].answer, c.days[day].wait_out_rests);
        trail += " start_control " + day_screens + c.days[day].completion + " record_control";
    }

    EXPECT_EQ(created(app.output()), trail);
    EXPECT_EQ(app.runtime().scene(), scenes::rm_record);
    for (auto const& [section, key, value] : c.stored)
        EXPECT_EQ(app.stored(section.c_str(), key.c_str()), value) << section << ", " << key;
    expect_next_workout(app, recorded);
    EXPECT_EQ(app.state().progress, c.code_in_memory);
    EXPECT_EQ(app.state().level, c.level_in_memory);

    app.run("tap 320 850\n" + reach_overview() + "frames 1");
    auto const overview = app.screen();
    for (auto const& text : c.next_overview_shows)
        EXPECT_NE(overview.find(text), std::string::npos) << text << " in\n" << overview;
    EXPECT_EQ(app.stored("save1", "Progress"), std::to_string(app.state().progress));
}

INSTANTIATE_TEST_SUITE_P(TrainingDay, TrainingDays,
    ::testing::Values(
        WholeDays {
            .name = "AtTheDefaultCodeFromAFreshStartToTheNextCode",
            .first_run_answer = 5,
            .days = { { too_easy, false, "training_control_5" } },
            .stored = { { "save1", "Firsttime", "0" }, { "save1", "Progress", "121" }, { "save1", "Total", "10" },
                { "save1", "Day", "1" }, { "Date", "0", "7/3/2026" }, { "Dailytotal", "0", "10" }, { "Date", "1", std::nullopt },
                { "save1", "Credit", "1000" } },
            .code_in_memory = 111,
            .level_in_memory = 1,
            .next_overview_shows = { "\"33 %\"", "x=120 y=600 align=center colour=0,0,0 \"6x\"" },
        },
        WholeDays {
            .name = "AtCode233WithEveryRestRunningOutIntoTheNextLevel",
            .options = at_code("233", "Total=100\nDay=4\n[Date]\n3=6/3/2026\n[Dailytotal]\n3=66\n"),
            .days = { { too_easy, true, "training_control_6" } },
            .stored = { { "save1", "Progress", "313" }, { "save1", "Total", "172" }, { "save1", "Day", "5" },
                { "Date", "4", "7/3/2026" }, { "Dailytotal", "4", "72" }, { "Date", "3", "6/3/2026" }, { "Dailytotal", "3", "66" },
                { "save1", "Credit", "1000" } },
            .code_in_memory = 233,
            .level_in_memory = 2,
        },
        WholeDays {
            .name = "TwoDaysOnOneCalendarDayAreTwoEntriesWithTheSameDate",
            .options = { .start = "2026-03-07 22:00:00" },
            .first_run_answer = 12,
            .days = { { just_right, false, "training_control_5" }, { just_right, false, "training_control_5" } },
            .stored = { { "save1", "Day", "2" }, { "Date", "0", "7/3/2026" }, { "Date", "1", "7/3/2026" }, { "Dailytotal", "0", "21" },
                { "Dailytotal", "1", "21" }, { "save1", "Total", "42" }, { "save1", "Progress", "112" }, { "save1", "Credit", "2000" } },
            .code_in_memory = 112,
            .level_in_memory = 1,
        }),
    PrintedName {});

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

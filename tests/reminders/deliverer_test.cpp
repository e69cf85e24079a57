/*
 * Drives the deliverer through its headless mode, where a script gives the commands and --start
 * sets the time, so due times can be tested to the second. Each deliver() call is a run of its
 * own; what it showed is remembered in the data folder, which it shares with the app that Launch
 * runs. The tests alternate the two to follow a reminder from its fire time to the single bonus.
 */
#include "launch.h"

#include "backends/reminders/reminder_delivery.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

LocalTime on(int day, int hour = 9, int minute = 30) { return { 2026, 3, day, hour, minute, 0 }; }

// The deliverer on the driver's clock, as the timer starts it at `start`.
std::string deliver(const TempFolder& folder, std::string_view start, std::string_view script)
{
    auto const result = run_korvane("--headless --deliver-reminders --data-dir " + folder.path() + " --start \"" + std::string(start) + "\"",
        std::string(script));
    // EXPECT, as the fatal ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
}

// The app of SetUp has ended before a test's body runs, so the folder is free and holds the
// reminders, numbered from 1 by date.
class Deliverer : public ::testing::Test {
protected:
    // The desktop app's first start on 7 March schedules the reminders of 8, 10 and 17 March and 1 April.
    void SetUp() override { Launch first(m_folder, on(7)); }
    TempFolder m_folder;
};

TEST_F(Deliverer, ShowsTheDueReminderOnceNotWhileTheAppRunsAndOpeningItPaysOnce)
{
    {
        Launch running(m_folder, LocalTime { 2026, 3, 7, 9, 30, 10 }); // before its renewal time: no renewal
        EXPECT_EQ(deliver(m_folder, "2026-03-08 09:30:00", "deliver\n"), "reminder app-running\n")
            << "the running app shows its own reminders";
    }
    EXPECT_EQ(deliver(m_folder, "2026-03-08 09:29:59", "deliver\n"), "reminder none\n");
    auto const shown = deliver(m_folder, "2026-03-08 09:30:00", "deliver\ndeliver\nwaiting\nopen\n");
    // Both sides are filtered from the same output: they are equal only if every notification in
    // it is number 1 with this title.
    EXPECT_EQ(lines_starting(shown, "desktop notify 1 \"Time to Workout!\" "), lines_starting(shown, "desktop notify")) << shown;
    EXPECT_NE(shown.find(" action \"Open Korvane\"\n"), std::string::npos) << shown;
    EXPECT_EQ(lines_starting(shown, { "reminder", "waiting", "start" }),
        "reminder shown 1\nreminder already-shown 1\nwaiting yes\nstart korvane --data-dir \"" + m_folder.path() + "\"\n");
    EXPECT_EQ(deliver(m_folder, "2026-03-08 12:00:00", "deliver\n"), "reminder already-shown 1\n") << "a later run shows it no more";

    // "Open Korvane" starts the app, which delivers the reminder opened: the bonus, once.
    {
        Launch opened(m_folder, on(8, 9, 31));
        EXPECT_EQ(opened.messages(), std::string(bonus_message) + '\n');
        EXPECT_EQ(stored_credit(m_folder), "1000");
    }
    Launch again(m_folder, on(8, 9, 32));
    EXPECT_EQ(again.messages(), "");
    EXPECT_EQ(stored_credit(m_folder), "1000");
}

TEST_F(Deliverer, AReminderShownButNeverOpenedIsDeliveredOnceByTheNextStart)
{
    // Away for eleven days: the timer shows each as it comes, the user closes them.
    EXPECT_EQ(lines_starting(deliver(m_folder, "2026-03-10 09:30:05", "deliver\nclose\n"), { "reminder", "closed" }),
        "reminder shown 2\nclosed 2\n") << "of the two due, the later one";
    EXPECT_EQ(lines_starting(deliver(m_folder, "2026-03-17 09:30:00", "deliver\nclock +60\ndeliver\n"), "reminder"),
        "reminder shown 3\nreminder already-shown 3\n");
    {
        // By the 18th numbers 1, 2 and 3 are due (8, 10 and 17 March); number 1 was never shown,
        // yet together they pay a single 1000 Credit.
        Launch back(m_folder, on(18));
        EXPECT_EQ(back.messages(), std::string(bonus_message) + '\n') << "one bonus for the three that came due";
        EXPECT_EQ(stored_credit(m_folder), "1000");
    }
    {
        Launch again(m_folder, on(18, 10));
        EXPECT_EQ(again.messages(), "");
    }
    EXPECT_EQ(stored_credit(m_folder), "1000");
    EXPECT_EQ(deliver(m_folder, "2026-03-18 11:00:00", "deliver\n"), "reminder none\n") << "the set was renewed from the 18th";
    // A minute short of a day after the first start on the 18th, the renewed set has nothing due
    // yet.
    EXPECT_EQ(deliver(m_folder, "2026-03-19 09:29:00", "reminders off\ndeliver\nreminders on\ndeliver\n"), "reminder off\nreminder none\n");
}

// What the timer starts maps no window: its links are the C and C++ libraries' (GIO is opened when it shows one).
TEST(DelivererProgram, LinksNeitherTheWindowsLibrariesNorGio)
{
    TempFolder scratch;
    std::system(("readelf -d " KORVANE_DELIVERER " >" + scratch.file("needed.txt") + " 2>&1").c_str());
    auto const needed = read_file(scratch.file("needed.txt"));
    // Without this an empty dump, as when readelf is missing, would pass the checks for absent
    // names.
    ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
    for (auto library : { "SDL2", "gio", "glib", "gobject", "freetype", "png" })
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
}

TEST_F(Deliverer, TheDriverSaysWhatItCannotDo)
{
    // Reminder 1 is due by then, but no deliver came before open, so none is shown. The errors go
    // to the output and the run still ends with status 0, as deliver() expects.
    EXPECT_EQ(deliver(m_folder, "2026-03-08 10:00:00", "open\nclock soon\nfly\n"),
        "error: no reminder is shown: \"open\"\n"
        "error: clock takes +S, -S or set \"YYYY-MM-DD HH:MM:SS\": \"clock soon\"\n"
        "error: unknown command: \"fly\"\n");
    TempFolder missing;
    std::string const gone = missing.file("gone");
    auto const result = run_korvane("--headless --deliver-reminders --data-dir " + gone, "deliver\n");
    // rfind from position 0 can match only at the start, so the reason after the prefix is left
    // open.
    EXPECT_EQ(result.out.rfind("reminder failed: ", 0), 0u) << result.out;
}

}
}

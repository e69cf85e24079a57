/*
 * Runs the deliverer as a separate process against a notification server on a private session bus,
 * then starts the app on the same data folder to see what it pays. The server's record and the
 * arguments of the started script land in scratch files, which the tests read back. The data
 * folder carries the state from one run to the next, so the order of runs within a test matters.
 */
#include "launch.h"

#include "backends/posix/posix_file_store.h"
#include "backends/posix/system_clock.h"
#include "backends/reminders/reminder_delivery.h"
#include "backends/device/notification_store.h"
#include "platform/calendar.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::testing {
namespace {

// The real deliverer on a real session bus of its own, whose notification service is the
// tests' server, answering as told; the app it would start is a script that records how.
class DbusDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "dbus-run-session is not installed (Debian's dbus-daemon)";
        // The script appends one line per start, so a second start would show as a second line.
        write_file(m_scratch.file("app.sh"), "#!/bin/sh\necho \"$@\" >> " + m_scratch.file("app.txt") + "\n");
        ::chmod(m_scratch.file("app.sh").c_str(), 0755);
        // Two reminders came due an hour ago and a minute ago, a third is to come.
        PosixFileStore files(m_data.path());
        NotificationStore store(files, [](std::string_view) { });
        std::int64_t const now = to_microseconds(SystemClock().now());
        store.schedule(from_microseconds(now - 3'600'000'000), "Time to Workout!", "Train today.", "data");
        store.schedule(from_microseconds(now - 60'000'000), "You are wanted!", "Come back and claim your free 1000 Credit.", "data");
        store.schedule(from_microseconds(now + 86'400'000'000), "You are wanted!", "Later.", "data");
        // The deliverer is another process and sees only what is in the folder, so the reminders
        // must be written out before it runs.
        store.flush();
    }

    // Runs the deliverer under dbus-run-session; its exit status.
    int run_deliverer(std::string_view answer, std::string_view options = "")
    {
        // The first -- ends the options of dbus-run-session, the second those of the server, which
        // is followed by the deliverer's command line. The paths go in unquoted and must hold no
        // spaces. A run that hangs is ended after 60 seconds and gives status 124.
        std::string const command = "timeout 60 dbus-run-session -- " + std::string(KORVANE_NOTIFICATION_SERVER) + " --record "
            + m_scratch.file("calls.txt") + " --answer " + std::string(answer) + " -- " + KORVANE_DELIVERER + " --data-dir "
            + m_data.path() + " --app " + m_scratch.file("app.sh") + " " + std::string(options) + " 2>" + m_scratch.file("err.txt");
        int const status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string calls() const { return read_file(m_scratch.file("calls.txt")); }
    std::string app_started() const { return read_file(m_scratch.file("app.txt")); }
    LocalTime now() const { return SystemClock().now(); }

    TempFolder m_scratch;
    TempFolder m_data;
};

TEST_F(DbusDelivery, OpeningTheNotificationStartsTheAppWhichPaysTheBonusOnce)
{
    ASSERT_EQ(run_deliverer("open"), 0) << read_file(m_scratch.file("err.txt"));
    // Of the two reminders due, the one of a minute ago is shown and the one of an hour ago is
    // not.
    EXPECT_EQ(calls(),
        "notify app=Korvane summary=You are wanted! body=Come back and claim your free 1000 Credit. actions=default|Open Korvane\n");
    EXPECT_EQ(app_started(), "--data-dir " + m_data.path() + "\n");

    // The app it started delivers the opened reminder at its start.
    {
        // The block ends this app before the next one starts on the same folder.
        Launch opened(m_data, now());
        EXPECT_EQ(opened.messages(), std::string(bonus_message) + '\n');
    }
    EXPECT_EQ(stored_credit(m_data), "1000");
    Launch again(m_data, now());
    EXPECT_EQ(again.messages(), "");
    EXPECT_EQ(stored_credit(m_data), "1000");
}

TEST_F(DbusDelivery, AClosedNotificationIsNotShownAgainAndTheNextStartPaysOnce)
{
    std::string const shown
        = "notify app=Korvane summary=You are wanted! body=Come back and claim your free 1000 Credit. actions=default|Open Korvane\n";
    ASSERT_EQ(run_deliverer("close"), 0) << read_file(m_scratch.file("err.txt"));
    EXPECT_EQ(calls(), shown);
    EXPECT_EQ(app_started(), "") << "closing it starts nothing";
    // The answer is now open, so a notification shown again would start the app as well as add a
    // line.
    ASSERT_EQ(run_deliverer("open"), 0);
    EXPECT_EQ(calls(), shown) << "shown once";
    {
        Launch later(m_data, now());
        EXPECT_EQ(later.messages(), std::string(bonus_message) + '\n');
    }
    Launch again(m_data, now());
    EXPECT_EQ(again.messages(), "");
    EXPECT_EQ(stored_credit(m_data), "1000");
}

TEST_F(DbusDelivery, FromTheAutostartEntryItWaitsForTheNextFireTimeAndEndsWithNoneToCome)
{
    // The reminder of tomorrow comes in two seconds instead.
    PosixFileStore files(m_data.path());
    NotificationStore store(files, [](std::string_view) { });
    // Reads back what SetUp stored, where number 3 is tomorrow's reminder. Left in place, that one
    // would keep --wait running into the 60 second limit.
    store.load();
    store.cancel(3);
    store.schedule(from_microseconds(to_microseconds(now()) + 2'000'000), "You are wanted!", "Soon.", "data");
    store.flush();
    ASSERT_EQ(run_deliverer("close", "--wait"), 0) << read_file(m_scratch.file("err.txt"));
    EXPECT_EQ(lines_starting(calls(), "notify"),
        "notify app=Korvane summary=You are wanted! body=Come back and claim your free 1000 Credit. actions=default|Open Korvane\n"
        "notify app=Korvane summary=You are wanted! body=Soon. actions=default|Open Korvane\n");
}

TEST_F(DbusDelivery, NothingIsShownWhileTheAppRuns)
{
    // As the app holds it while it runs.
    PosixFileStore app(m_data.path());
    ASSERT_EQ(app.claim().value(), FolderClaim::Held);
    // Two reminders are due and the answer would open one, so the empty records below come from
    // the claim held above.
    ASSERT_EQ(run_deliverer("open"), 0);
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(app_started(), "");
}

}
}

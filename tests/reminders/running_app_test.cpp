/*
 * Checks reminders around a running desktop app: their delivery, the claim on the data folder, and
 * the on/off choice with the unit files that follow it. The first test moves a Launch's clock by
 * hand and reads what its notifier recorded. The next two build a DesktopPlatform directly, and
 * the last runs the program through the shell and looks at the files it leaves. Each test works in
 * temporary folders of its own, so no state passes between them.
 */
#include "launch.h"

#include "backends/posix/posix_file_store.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace korvane::testing {
namespace {

// The desktop's notification service as the running app sees it, answered by the test.
class RecordingNotifier final : public DesktopNotifier {
public:
    // Ids are 1, 2 and so on in the order shown, which lets a test name a notification by its
    // place.
    std::optional<std::uint32_t> show(std::string_view title, std::string_view body, std::string&) override
    {
        shown += std::string(title) + " / " + std::string(body) + '\n';
        return ++m_last;
    }
    void close(std::uint32_t) override { }
    // Answers at once, whatever the timeout, and gives the same answer each time it is asked. As
    // ids start at 1, an opened of 0 matches none.
    NotificationAnswer wait(std::uint32_t id, int) override { return id == opened ? NotificationAnswer::Opened : NotificationAnswer::None; }

    std::string shown;
    std::uint32_t opened { 0 };

private:
    std::uint32_t m_last { 0 };
};

// A day of March 2026: on(7) is the 7th at 09:30:00 and on(7, 10) the same day at 10:30:00.
LocalTime on(int day, int hour = 9, int minute = 30) { return { 2026, 3, day, hour, minute, 0 }; }

TEST(RunningApp, ShowsADueReminderThroughTheNotificationServiceWhileRemindersAreOn)
{
    for (bool const reminders_on : { true, false }) {
        SCOPED_TRACE(reminders_on ? "on" : "off");
        TempFolder folder;
        RecordingNotifier notifier;
        Launch app(folder, on(7), &notifier, reminders_on);
        int const id = app.platform().notification_store().schedule(on(7, 10), "You are wanted!", "Come back.", "data");
        // The clock stands at 09:30 and the reminder is set for 10:30, so nothing is due yet.
        EXPECT_TRUE(app.platform().take_due_notifications().empty());
        app.platform().notification_store().schedule(on(7, 10), "Time to Workout!", "Train.", "data");
        app.clock().m_now = on(7, 11);
        auto const due = app.platform().take_due_notifications();
        ASSERT_EQ(due.size(), 2u) << "delivered to the app either way";
        EXPECT_EQ(std::get<NotificationDelivered>(due[0]).id, id);
        EXPECT_EQ(notifier.shown, reminders_on ? "You are wanted! / Come back.\nTime to Workout! / Train.\n" : "");
        EXPECT_FALSE(app.platform().take_open_request());
        // The id of the second reminder shown. With reminders off nothing was shown, so there is
        // no notification to open.
        notifier.opened = 2;
        EXPECT_EQ(app.platform().take_open_request(), reminders_on) << "Open Korvane brings the window forward";
        EXPECT_FALSE(app.platform().take_open_request()) << "once";
    }
}

TEST(RunningApp, AStartWaitsBrieflyForTheDeliverersClaim)
{
    TempFolder folder;
    auto deliverer = std::make_unique<PosixFileStore>(folder.path());
    // Asserted before the thread starts: leaving the test with a thread not yet joined would end
    // the whole program.
    ASSERT_EQ(deliverer->claim().value(), FolderClaim::Held);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Destroying the store gives up its claim, 200 ms into a wait of at most 5000 ms.
        deliverer.reset();
    });
    DesktopPlatform::Options options;
    options.data_dir = folder.path();
    options.claim_wait = std::chrono::milliseconds(5000);
    DesktopPlatform platform(options);
    // The thread uses deliverer by reference, so it must end before the test does.
    release.join();
    EXPECT_EQ(platform.folder_claim().value(), FolderClaim::Held);

    DesktopPlatform::Options impatient;
    impatient.data_dir = folder.path();
    impatient.claim_wait = std::chrono::milliseconds(100);
    // The platform above is still alive and holds the claim, so the 100 ms run out.
    EXPECT_EQ(DesktopPlatform(impatient).folder_claim().value(), FolderClaim::InUse) << "an app that runs is not waited for long";
}

TEST(RunningApp, TheWindowsSwitchKeepsTheChoiceAndTheUnitsFollowIt)
{
    TempFolder config;
    TempFolder data;
    FixedClock clock;
    clock.m_now = on(7);
    DesktopPlatform::Options options;
    options.data_dir = data.path();
    options.clock = &clock;
    options.settings_folder = config.file("korvane");
    ReminderSchedule::Options schedule;
    schedule.places = { config.path(), KORVANE_DELIVERER, data.path() };
    schedule.user_manager = true;
    // Commands go nowhere, so only the files tell what the schedule did and no real service
    // manager is touched.
    schedule.run = [](const auto&) { };
    options.schedule = schedule;
    DesktopPlatform platform(options);
    // Pending for the next day by the test's clock, which gives the timer a time to hold.
    platform.notification_store().schedule(on(8), "Time to Workout!", "Train.", "data");
    platform.flush();
    ASSERT_TRUE(std::filesystem::exists(schedule.places.timer_path()));

    platform.set_reminders(false);
    ASSERT_TRUE(platform.overlays().notice());
    EXPECT_EQ(platform.overlays().notice()->text, "Reminders: off");
    platform.flush();
    EXPECT_FALSE(std::filesystem::exists(schedule.places.timer_path()));
    EXPECT_EQ(read_file(config.file("korvane/settings.conf")), "reminders=off\n");

    platform.set_reminders(true);
    // The reminder was not scheduled again: turning reminders off takes away the units but keeps
    // the store's entries.
    platform.flush();
    EXPECT_TRUE(std::filesystem::exists(schedule.places.timer_path())) << "the same reminders, written again";
    EXPECT_EQ(read_file(config.file("korvane/settings.conf")), "reminders=on\n");
}

TEST(RunningApp, RemindersOffIsKeptAndTakesTheUnitsAway)
{
    TempFolder config;
    TempFolder data;
    ReminderUnitPlaces const places { config.path(), KORVANE_DELIVERER, data.path() };
    std::filesystem::create_directories(places.systemd_folder());
    // Both kinds of unit are put there by hand, the timer with its service and the autostart
    // entry, so their absence at the end shows a removal.
    write_file(places.timer_path(), "[Timer]\n");
    write_file(places.service_path(), "[Service]\n");
    std::filesystem::create_directories(config.path() + "/autostart");
    write_file(places.autostart_path(), "[Desktop Entry]\n");
    // No display: the window does not open, but the choice is made.
    std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME=" + config.path() + " " KORVANE_BINARY
        " --data-dir " + data.path() + " --reminders off 2>" + config.file("err.txt");
    EXPECT_NE(std::system(command.c_str()), 0) << "no window to open";
    EXPECT_NE(read_file(config.file("err.txt")).find("korvane: Reminders: off\n"), std::string::npos) << read_file(config.file("err.txt"));
    EXPECT_EQ(read_file(config.file("korvane/settings.conf")), "reminders=off\n");
    EXPECT_FALSE(std::filesystem::exists(places.timer_path()));
    EXPECT_FALSE(std::filesystem::exists(places.service_path()));
    EXPECT_FALSE(std::filesystem::exists(places.autostart_path()));
}

}
}

/*
 * Follows reminders from being scheduled, through the file that keeps them between launches, to
 * being delivered once. The first tests use a NotificationStore directly and reopen it on the same
 * folder to stand for a relaunch. The later ones go through DesktopPlatform and a whole
 * DesktopSession, with a fixed clock deciding what is due. A relaunch sees only what the earlier
 * run wrote, so each earlier store is flushed, or its session ended, before the folder is opened
 * again.
 */
#include "desktop_support.h"

#include "platform/calendar.h"
#include "backends/desktop/desktop_session.h"
#include "backends/headless/headless_platform.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

LocalTime at(int day, int hour = 9) { return { 2026, 3, day, hour, 30, 0 }; }

class NotificationStoreTest : public ::testing::Test {
protected:
    NotificationStore open_store()
    {
        // The callback captures the fixture and not the store, so it stays valid when the store is
        // returned to the caller.
        NotificationStore store(m_files, [this](std::string_view line) { m_log += std::string(line) + '\n'; });
        store.load();
        return store;
    }
    TempFolder m_folder;
    PosixFileStore m_files { m_folder.path() };
    std::string m_log;
};

TEST_F(NotificationStoreTest, PendingRemindersOutliveTheAppAndTheLatestDueOneIsOpenedOnceAtLaunch)
{
    {
        auto store = open_store();
        // The tabs and line end in the body are the characters that separate fields and lines in
        // the file, so they must come back unchanged after escaping.
        store.schedule(at(8), "Time to Workout!", "Go\tgo\r\n", "data");
        store.schedule(at(10), "You are wanted!", "Come back", "data");
        store.schedule(at(17), "You are wanted!", "Come back", "data");
        store.flush();
    }
    auto relaunched = open_store();
    EXPECT_EQ(relaunched.pending(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(relaunched.notifications()[0].body, "Go\tgo\r\n");

    // On the 11th the reminders of the 8th and the 10th are due and that of the 17th is not.
    auto opened = relaunched.take_opened_at_launch(at(11));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, 2) << "of the two that came due, the later one is the one opened";
    relaunched.flush();

    auto again = open_store();
    EXPECT_FALSE(again.take_opened_at_launch(at(11))) << "delivered once only";
    // Number 1 is gone as well, although only number 2 was opened: an older reminder that came due
    // is not kept for a later launch.
    EXPECT_EQ(again.pending(), (std::vector<int> { 3 }));
    EXPECT_EQ(again.schedule(at(20), "t", "b", "p"), 4) << "numbers are never reused";
    EXPECT_EQ(m_log, "");
}

TEST_F(NotificationStoreTest, ADamagedLineIsSkippedAndTheRestKept)
{
    write_file(m_folder.file("notifications.txt"),
        "next\t9\n"
        "2\t" + std::to_string(to_microseconds(at(8))) + "\tTitle\tBody\tdata\n"
        "3\tsoon\tTitle\tBody\tdata\n"
        "4\t12\tbad escape \\q\tBody\tdata\n"
        "garbage\n");
    auto store = open_store();
    EXPECT_EQ(store.pending(), (std::vector<int> { 2 }));
    EXPECT_EQ(store.schedule(at(9), "t", "b", "p"), 9);
    EXPECT_NE(m_log, "");
}

TEST(DesktopNotifications, OneThatComesDueWhileTheAppRunsIsDelivered)
{
    TempFolder folder;
    FixedClock clock;
    DesktopPlatform::Options options;
    options.data_dir = folder.path();
    options.clock = &clock;
    DesktopPlatform platform(options);
    int const id = platform.notification_store().schedule(at(7, 10), "Time to Workout!", "Body", "data");
    EXPECT_TRUE(platform.take_due_notifications().empty());
    // Moves the clock from before 10:30 to 11:30, past the reminder's time, with no real waiting.
    clock.m_now = at(7, 11);
    auto due = platform.take_due_notifications();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(std::get<NotificationDelivered>(due[0]).id, id);
    EXPECT_TRUE(platform.notification_store().pending().empty());
    EXPECT_TRUE(platform.take_due_notifications().empty());
}

// The app as a user launches it on this computer, on a clock of the test's choosing.
class Launch {
public:
    Launch(const TempFolder& folder, LocalTime now)
    {
        // Set before the platform and session are built, so that everything done at launch already
        // sees this time.
        m_clock.m_now = now;
        DesktopPlatform::Options options;
        options.data_dir = folder.path();
        options.clock = &m_clock;
        options.interstitial_delay = std::chrono::hours(1);
        m_platform = std::make_unique<DesktopPlatform>(options);
        m_session = std::make_unique<DesktopSession>(*m_platform);
        m_session->start();
        for (int i = 0; i < 3; ++i)
            m_session->frame();
    }
    DesktopPlatform& platform() { return *m_platform; }

private:
    // The platform holds this clock's address and the session refers to the platform, so the
    // members are declared in that order and destroyed in reverse.
    FixedClock m_clock;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<DesktopSession> m_session;
};

TEST(RevisitBonus, AReminderThatCameDueWhileClosedPaysOnceAtTheNextLaunch)
{
    TempFolder folder;
    auto credit = [&] {
        auto const text = read_file(folder.file("savedata.ini"));
        auto const at = text.find("Credit=");
        // Skips the seven characters of "Credit=" and stops at the line end. "none" keeps a
        // missing key apart from an empty value.
        return at == std::string::npos ? std::string("none") : text.substr(at + 7, text.find_first_of("\r\n", at) - at - 7);
    };
    {
        // Launched on 7 March, so the reminders fall on the 8th, 10th, 17th and 31st. The scope
        // ends this launch before the next one opens the folder.
        Launch first(folder, at(7));
        EXPECT_EQ(first.platform().notification_store().pending().size(), 4u) << "the reminders of one, three, ten and twenty-four days";
        EXPECT_TRUE(first.platform().overlays().empty());
    }
    {
        // Four days later the one-day and three-day reminders have fired; the user opens the later one.
        Launch second(folder, at(11));
        EXPECT_EQ(credit(), "1000");
        ASSERT_EQ(second.platform().overlays().stack().size(), 1u);
        EXPECT_EQ(second.platform().overlays().stack().back().text,
            "1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!");
    }
    // An hour later on the same day nothing new is due, so neither the credit nor the message may
    // appear again.
    Launch third(folder, at(11, 10));
    EXPECT_EQ(credit(), "1000") << "the bonus is paid once";
    EXPECT_TRUE(third.platform().overlays().empty());
}

}
}

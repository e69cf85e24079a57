#include "desktop_support.h"

#include "platform/desktop/desktop_session.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

LocalTime at(int day, int hour = 9) { return { 2026, 3, day, hour, 30, 0 }; }

class NotificationStoreTest : public ::testing::Test {
protected:
    NotificationStore open_store()
    {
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
        store.schedule(at(8), "Time to Workout!", "Go\tgo\r\n", "data");
        store.schedule(at(10), "You are wanted!", "Come back", "data");
        store.schedule(at(17), "You are wanted!", "Come back", "data");
        store.flush();
    }
    auto relaunched = open_store();
    EXPECT_EQ(relaunched.pending(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(relaunched.notifications()[0].body, "Go\tgo\r\n");

    auto opened = relaunched.take_opened_at_launch(at(11));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, 2) << "of the two that came due, the later one is the one opened";
    relaunched.flush();

    auto again = open_store();
    EXPECT_FALSE(again.take_opened_at_launch(at(11))) << "delivered once only";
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

class FixedClock final : public Clock {
public:
    LocalTime now() const override { return m_now; }
    LocalTime m_now { at(7) };
};

TEST(DesktopNotifications, OneThatComesDueWhileTheAppRunsIsDelivered)
{
    TempFolder folder;
    FixedClock clock;
    DesktopPlatform::Options options;
    options.data_dir = folder.path();
    options.clock = &clock;
    DesktopPlatform platform(options);
    int const id = platform.schedule(at(7, 10), "Time to Workout!", "Body", "data");
    EXPECT_TRUE(platform.take_due_notifications().empty());
    clock.m_now = at(7, 11);
    auto due = platform.take_due_notifications();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(std::get<NotificationDelivered>(due[0]).id, id);
    EXPECT_TRUE(platform.pending().empty());
    EXPECT_TRUE(platform.take_due_notifications().empty());
}

}
}

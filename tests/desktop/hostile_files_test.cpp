// The desktop's own files in odd or hostile shapes: the notifications file
// and the wall post's outbox are never followed through a link, never block
// on a FIFO, are kept as they are when unreadable, and each says so once.
#include "desktop_support.h"

#include "backends/desktop/desktop_session.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

LocalTime at(int day, int hour = 9) { return { 2026, 3, day, hour, 30, 0 }; }

// The debug log of the desktop platform, which goes to the standard error.
class CapturedLog {
public:
    CapturedLog() : m_old(std::cerr.rdbuf(m_lines.rdbuf())) { }
    ~CapturedLog() { std::cerr.rdbuf(m_old); }
    std::string lines_about(std::string_view name) const
    {
        std::istringstream in(m_lines.str());
        std::string about;
        for (std::string line; std::getline(in, line);) {
            if (line.find(name) != std::string::npos)
                about += line + '\n';
        }
        return about;
    }

private:
    std::ostringstream m_lines;
    std::streambuf* m_old;
};

struct Shape {
    fs::file_type type;
    std::uintmax_t size;
    std::string target; // what a link's target holds
    bool operator==(const Shape&) const = default;
};

Shape shape_of(const std::string& path)
{
    auto const type = fs::symlink_status(path).type();
    return { type, type == fs::file_type::regular ? fs::file_size(path) : 0, type == fs::file_type::symlink ? read_file(path) : "" };
}

struct DesktopFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class HostileDesktopFiles : public ::testing::TestWithParam<DesktopFileCase> { };

TEST_P(HostileDesktopFiles, AreKeptAsTheyAreAndSaidOnceWithoutEverBlocking)
{
    TempFolder folder;
    std::string const notifications = folder.file("notifications.txt");
    std::string const outbox = folder.file("facebook_outbox.jsonl");
    GetParam().make(notifications);
    GetParam().make(outbox);
    Shape const notifications_before = shape_of(notifications);
    Shape const outbox_before = shape_of(outbox);

    CapturedLog log;
    {
        FixedClock clock;
        DesktopPlatform::Options options;
        options.data_dir = folder.path();
        options.clock = &clock;
        options.interstitial_delay = std::chrono::hours(1);
        DesktopPlatform platform(options);
        DesktopSession session(platform);
        session.start(); // the reminders are scheduled again at launch
        for (int frame = 0; frame < 90; ++frame)
            session.frame();
        platform.platform().facebook.graph_request("me/feed", "POST", { { "message", "Level 3 done" } });
    }
    EXPECT_EQ(shape_of(notifications), notifications_before);
    EXPECT_EQ(shape_of(outbox), outbox_before);
    EXPECT_EQ(read_file(folder.file("victim")), "not the app's\n");
    auto const about_notifications = log.lines_about("notifications.txt");
    auto const about_outbox = log.lines_about("facebook_outbox.jsonl");
    EXPECT_EQ(std::count(about_notifications.begin(), about_notifications.end(), '\n'), 1) << about_notifications;
    EXPECT_EQ(std::count(about_outbox.begin(), about_outbox.end(), '\n'), 1) << about_outbox;
}

void victim_beside(const std::string& path)
{
    auto const victim = (fs::path(path).parent_path() / "victim").string();
    write_file(victim, "not the app's\n");
}

INSTANTIATE_TEST_SUITE_P(Desktop, HostileDesktopFiles,
    ::testing::Values(
        DesktopFileCase { "link",
            [](const std::string& path) {
                victim_beside(path);
                fs::create_symlink(fs::path(path).parent_path() / "victim", path);
            } },
        DesktopFileCase { "fifo",
            [](const std::string& path) {
                victim_beside(path);
                ::mkfifo(path.c_str(), 0600);
            } },
        DesktopFileCase { "folder",
            [](const std::string& path) {
                victim_beside(path);
                fs::create_directory(path);
            } },
        DesktopFileCase { "larger_than_64_MiB",
            [](const std::string& path) {
                victim_beside(path);
                write_file(path, "next\t5\n");
                fs::resize_file(path, (64u << 20) + 1);
            } }),
    [](auto const& test) { return std::string(test.param.name); });

// A store on disk whose replace() can be made to fail.
class FlakyStore final : public FileStore {
public:
    explicit FlakyStore(const std::string& folder) : m_files(folder) { }
    ErrorOr<FolderClaim> claim() override { return m_files.claim(); }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override { return m_files.stamp(name); }
    ErrorOr<std::optional<std::string>> read(std::string_view name) override { return m_files.read(name); }
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override
    {
        ++replaces;
        if (failing)
            return Error { "cannot create " + std::string(name) + ": Permission denied" };
        return m_files.replace(name, contents);
    }
    ErrorOr<void> remove(std::string_view name) override { return m_files.remove(name); }
    ErrorOr<void> rename(std::string_view from, std::string_view to) override { return m_files.rename(from, to); }

    bool failing { true };
    int replaces { 0 };

private:
    PosixFileStore m_files;
};

TEST(NotificationFile, AnUnwritableOneIsLoggedOnceAndTriedAgainAtTheNextChange)
{
    TempFolder folder;
    FlakyStore files(folder.path());
    std::vector<std::string> log;
    NotificationStore store(files, [&](std::string_view line) { log.emplace_back(line); });
    store.load();
    store.schedule(at(8), "Time to Workout!", "Body", "data");
    for (int frame = 0; frame < 90; ++frame)
        store.flush();
    EXPECT_EQ(files.replaces, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Permission denied"), std::string::npos) << log[0];

    store.schedule(at(9), "Time to Workout!", "Body", "data");
    store.flush();
    store.flush();
    EXPECT_EQ(files.replaces, 2) << "tried again at the change";
    EXPECT_EQ(log.size(), 1u);

    files.failing = false;
    store.cancel(1);
    store.flush();
    EXPECT_EQ(files.replaces, 3);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("written again"), std::string::npos) << log[1];
    EXPECT_NE(read_file(folder.file("notifications.txt")).find("2\t"), std::string::npos);
}

TEST(NotificationFile, NumbersNearTheLargestNeverOverflow)
{
    TempFolder folder;
    int const largest = std::numeric_limits<int>::max();
    write_file(folder.file("notifications.txt"),
        "next\t2147483646\n2\t" + std::to_string(to_microseconds(at(9))) + "\tT\tB\tP\n" + std::to_string(largest) + "\t12\tT\tB\tP\n");
    PosixFileStore files(folder.path());
    std::string log;
    NotificationStore store(files, [&](std::string_view line) { log += line; });
    store.load();
    EXPECT_EQ(log, "");
    EXPECT_EQ(store.pending(), (std::vector<int> { 2, largest }));
    int const first = store.schedule(at(8), "t", "b", "p");
    int const second = store.schedule(at(8), "t", "b", "p");
    EXPECT_EQ(first, 1) << "every number up to the largest is given out: the lowest free one is reused";
    EXPECT_EQ(second, 3);
    store.flush();

    NotificationStore relaunched(files, [&](std::string_view line) { log += line; });
    relaunched.load();
    EXPECT_EQ(relaunched.pending(), (std::vector<int> { 1, 2, 3, largest }));
    EXPECT_EQ(log, "");
}

}
}

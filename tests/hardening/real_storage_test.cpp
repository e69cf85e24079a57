// The real app on storage that refuses its writes: a small tmpfs the test
// mounts, then made read-only or filled up. A whole day is run on it; what the
// app could not store must outlive it in a rescue file, and the exit status
// must say so. Mounting needs root: elsewhere the tests are skipped.
#include "backends/posix/rescue.h"
#include "save_workload.h"
#include "support/case_name.h"
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// A tmpfs of its own on `at`, unmounted when the test ends.
class SmallDisk {
public:
    explicit SmallDisk(std::string at) : m_at(std::move(at))
    {
        fs::create_directory(m_at);
        m_mounted = ::mount("tmpfs", m_at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
        m_error = errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    std::string why_not() const { return std::strerror(m_error); }
    const std::string& path() const { return m_at; }

private:
    std::string m_at;
    bool m_mounted { false };
    int m_error { 0 };
};

void make_read_only(const SmallDisk& disk)
{
    ASSERT_EQ(::mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
}

void fill(const SmallDisk& disk)
{
    (void)std::system(("dd if=/dev/zero of=" + disk.path() + "/fill bs=4k 2>/dev/null").c_str());
    struct statvfs room {};
    ASSERT_EQ(::statvfs(disk.path().c_str(), &room), 0);
    ASSERT_EQ(room.f_bavail, 0u) << "the disk is not full";
}

// Sets an environment variable for the test's child processes.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (char const* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct RefusingCase {
    const char* name;
    void (*refuse)(const SmallDisk&);
    const char* told;
};

void PrintTo(const RefusingCase& c, std::ostream* out) { *out << c.name; }

class RefusingStorage : public ::testing::TestWithParam<RefusingCase> { };

std::string const before = "[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n\n[Date]\n0=6/3/2026\n\n[Dailytotal]\n0=10\n";

std::string whole_day()
{
    std::string script = "frames 16\ntap 320 500\ntap 320 750\n"; // training, start today: 4, 3 and 3
    for (int tap = 0; tap < 5; ++tap)
        script += "frames 16\ntap 320 850\n"; // done, continue, done, continue, done
    return script + "frames 16\ntap 320 750\nframes 16\ntap 320 850\nframes 300\n"; // just right, on to the record
}

TEST_P(RefusingStorage, AWholeDayIsRescuedAtExitWithStatus1AndTheSaveFileIsUntouched)
{
    auto const& c = GetParam();
    TempFolder scratch;
    SmallDisk disk(scratch.file("data"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here (" << disk.why_not() << "); run the tests as root to try real storage";
    write_file(disk.path() + "/savedata.ini", before);
    c.refuse(disk);
    ScopedVariable state("XDG_STATE_HOME", scratch.file("state"));

    auto const result = run_korvane("--headless --data-dir " + disk.path() + " --start \"2026-03-07 09:30:00\" --seed 1", whole_day());

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(lines_starting(result.out, "storage "), "storage failed: " + std::string(c.told) + "\n") << result.out;
    EXPECT_EQ(read_file(disk.path() + "/savedata.ini"), before);
    for (auto const& entry : fs::directory_iterator(disk.path()))
        EXPECT_TRUE(entry.path().filename() == "savedata.ini" || entry.path().filename() == "fill" || entry.path().filename() == "korvane.lock")
            << "left on the disk: " << entry.path();

    std::vector<fs::path> rescued;
    for (auto const& entry : fs::directory_iterator(scratch.file("state") + "/korvane"))
        rescued.push_back(entry.path());
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_TRUE(rescued[0].filename().string().starts_with("savedata.ini.rescue-")) << rescued[0];
    EXPECT_NE(result.err.find(rescued[0].string()), std::string::npos) << "stderr says where: " << result.err;
    struct stat info {};
    ASSERT_EQ(::lstat(rescued[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto const day = parse_save_text(read_file(rescued[0].string()));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->at({ "save1", "Total" }), "20");
    EXPECT_EQ(day->at({ "save1", "Day" }), "2");
    EXPECT_EQ(day->at({ "save1", "Credit" }), "1000");
    EXPECT_EQ(day->at({ "Date", "0" }), "6/3/2026");
    EXPECT_EQ(day->at({ "Date", "1" }), "7/3/2026");
    EXPECT_EQ(day->at({ "Dailytotal", "1" }), "10");
}

INSTANTIATE_TEST_SUITE_P(RealStorage, RefusingStorage,
    ::testing::Values(RefusingCase { "read_only_mount", make_read_only, "the data folder is read-only" },
        RefusingCase { "full_disk", fill, "the disk is full" }),
    PrintedName {});

// No folder takes the rescue: one is a file, one holds every name a rescue of
// that second could have, as names planted in /tmp would. The error names them all.
TEST(RescueFolders, WhenNoneTakesTheRescueEveryFolderTriedIsNamed)
{
    TempFolder scratch;
    write_file(scratch.file("not-a-folder"), "");
    fs::create_directory(scratch.file("planted"));
    write_file(scratch.file("planted") + "/savedata.ini.rescue-20260307-093000", "");
    for (int n = 2; n <= 100; ++n)
        write_file(scratch.file("planted") + "/savedata.ini.rescue-20260307-093000-" + std::to_string(n), "");
    LocalTime const now { 2026, 3, 7, 9, 30, 0 };

    auto const rescued = write_rescue({ scratch.file("not-a-folder") + "/korvane", scratch.file("planted") }, "savedata.ini", "[save1]\n", now);
    ASSERT_TRUE(rescued.is_error());
    auto const& message = rescued.error().message;
    EXPECT_TRUE(message.starts_with("tried " + scratch.file("not-a-folder") + "/korvane, " + scratch.file("planted") + ": ")) << message;
    EXPECT_NE(message.find("every name for a rescue file of this second is taken in " + scratch.file("planted")), std::string::npos) << message;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.file("planted")), fs::directory_iterator()), 100) << "nothing written over";
    EXPECT_EQ(rescue_folders("/data").back(), "/tmp") << "the last place tried";
}

}
}

// Two app processes on one data folder: the second stops at once, touching
// no file, and the folder is free again the moment the first ends, even by a kill.
#include "support/processes.h"
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane::testing {
namespace {

// `korvane --headless` reading its commands from a pipe, so that it runs until told.
class RunningApp {
public:
    explicit RunningApp(const std::string& folder)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        SpawnWords const argv({ KORVANE_BINARY, "--headless", "--data-dir", folder, "--start", "2026-03-07 09:30:00" });
        int const spawned = posix_spawn(&m_pid, KORVANE_BINARY, &actions, nullptr, argv.get(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (spawned != 0)
            throw std::runtime_error("cannot start korvane");
    }
    ~RunningApp()
    {
        if (m_pid > 0)
            kill();
        ::close(m_in);
        ::close(m_out);
    }
    // Sends a command and waits until the app has answered it, so it is surely running.
    bool command_answered()
    {
        std::string const line = "quit-not\n"; // an unknown command, answered with one error line
        if (::write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return false;
        std::string seen;
        char c = 0;
        while (seen.find("error: unknown command") == std::string::npos && ::read(m_out, &c, 1) == 1)
            seen += c;
        return seen.find("error: unknown command") != std::string::npos;
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid { -1 };
    int m_in { -1 };
    int m_out { -1 };
};

struct Entry {
    std::string contents;
    std::int64_t modified_ns;
    mode_t mode;
    bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> snapshot(const std::string& folder)
{
    std::map<std::string, Entry> entries;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        entries[entry.path().filename().string()] = { S_ISREG(info.st_mode) ? read_file(entry.path().string()) : "",
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec, info.st_mode };
    }
    return entries;
}

ProcessResult run_shell(const std::string& command)
{
    TempFolder scratch;
    int const raw = std::system((command + " >" + scratch.file("out") + " 2>" + scratch.file("err") + " </dev/null").c_str());
    return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(scratch.file("out")), read_file(scratch.file("err")) };
}

TEST(OneAppPerFolder, ASecondAppStopsTouchingNoFileAndTheFolderIsFreeOnceTheFirstIsKilled)
{
    TempFolder data;
    std::string const folder = data.path();
    write_file(data.file("savedata.ini"), "[save1]\nFirsttime=0\nDay=1\nCredit=2000\n\n[Date]\n0=6/3/2026\n\n[Dailytotal]\n0=10\n");
    RunningApp first(folder);
    ASSERT_TRUE(first.command_answered());
    // What a running app may be writing just now: a second app must not take it for a leftover.
    write_file(data.file("savedata.ini.tmp.Ab12Cd"), "[save1]\nDay=2\n");
    // Names that are not the app's own pattern are never removed.
    for (auto const* name : { "savedata.ini.tmp.Ab12C", "savedata.ini.tmp.Ab12Cd-", "notes.tmp", "notes.tmp.Ab12Cd", "Ab12Cd" })
        write_file(data.file(name), "the user's\n");
    auto const before = snapshot(folder);
    ASSERT_TRUE(before.contains("korvane.lock"));

    std::string const sentence = "Korvane is already running with the data folder " + folder + ".";
    auto const headless = run_shell(std::string(KORVANE_BINARY) + " --headless --data-dir " + folder);
    EXPECT_EQ(headless.status, 1);
    EXPECT_EQ(headless.out, "error: " + sentence + "\n");
#ifdef KORVANE_DESKTOP
    auto const window = run_shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(KORVANE_BINARY) + " --data-dir " + folder);
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.err, "korvane: " + sentence + "\n");
#endif
    EXPECT_EQ(snapshot(folder), before) << "the second app touched a file";

    // A crash never leaves the folder claimed; the next app clears what the dead one left.
    first.kill();
    auto const next = run_shell(std::string(KORVANE_BINARY) + " --headless --data-dir " + folder + " --script /dev/null");
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_FALSE(std::filesystem::exists(data.file("savedata.ini.tmp.Ab12Cd")));
    for (auto const* name : { "savedata.ini.tmp.Ab12C", "savedata.ini.tmp.Ab12Cd-", "notes.tmp", "notes.tmp.Ab12Cd", "Ab12Cd" })
        EXPECT_EQ(read_file(data.file(name)), "the user's\n") << name;
    EXPECT_NE(read_file(data.file("savedata.ini")).find("0=6/3/2026"), std::string::npos);
}

// The claim is on the folder itself: a tool that deletes the lock file under
// a running app does not let a second one in.
TEST(OneAppPerFolder, DeletingTheLockFileUnderARunningAppLetsNoSecondOneIn)
{
    TempFolder data;
    RunningApp first(data.path());
    ASSERT_TRUE(first.command_answered());
    ASSERT_TRUE(std::filesystem::remove(data.file("korvane.lock")));

    auto const second = run_shell(std::string(KORVANE_BINARY) + " --headless --data-dir " + data.path() + " --script /dev/null");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "error: Korvane is already running with the data folder " + data.path() + ".\n");
    EXPECT_FALSE(std::filesystem::exists(data.file("korvane.lock"))) << "the second app touched the folder";

    first.kill();
    auto const next = run_shell(std::string(KORVANE_BINARY) + " --headless --data-dir " + data.path() + " --script /dev/null");
    EXPECT_EQ(next.status, 0) << next.out << next.err;
}

}
}

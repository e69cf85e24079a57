// The real `korvane --headless` as an unprivileged user (`nobody`, through
// setpriv) on a folder of its own, while that user does what users do next:
// mends the folder's modes, makes an unreadable file readable, closes the
// terminal. The test writes the commands as it goes, to an open standard input.
// Changing to another user needs root: elsewhere the tests are skipped.
#include "save_workload.h"
#include "support/case_name.h"
#include "support/end_signal_defaults.h"
#include "support/processes.h"
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t nobody = 65534;
constexpr char const* as_nobody[] = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" };

std::string skip_reason()
{
    if (::geteuid() != 0)
        return "changing to the user nobody needs root";
    if (std::system("setpriv --version >/dev/null 2>&1") != 0)
        return "setpriv is not installed";
    return {};
}

// A scratch folder the user owns: `data` for the app's files, `state` for its rescues.
struct UserFolder {
    UserFolder()
    {
        fs::create_directory(data());
        fs::create_directory(state());
        own(scratch.path());
        own(data());
        own(state());
        ::chmod(scratch.path().c_str(), 0755);
    }
    std::string data() const { return scratch.file("data"); }
    std::string state() const { return scratch.file("state"); }
    std::string save() const { return data() + "/savedata.ini"; }
    void put(const std::string& text, mode_t mode) const
    {
        write_file(save(), text);
        own(save());
        ::chmod(save().c_str(), mode);
    }
    static void own(const std::string& path) { (void)::chown(path.c_str(), nobody, nobody); }
    // The rescue files in both folders the user can write.
    std::vector<fs::path> rescues() const
    {
        std::vector<fs::path> found;
        for (auto const& folder : { data(), state() + "/korvane" }) {
            std::error_code missing;
            for (auto const& entry : fs::directory_iterator(folder, missing)) {
                if (entry.path().filename().string().starts_with("savedata.ini.rescue-"))
                    found.push_back(entry.path());
            }
        }
        return found;
    }

    TempFolder scratch;
};

// Runs a shell command as the user, as the user would type it.
void as_user(const std::string& command)
{
    std::string line;
    for (auto const* word : as_nobody)
        line += std::string(word) + " ";
    ASSERT_EQ(std::system((line + "sh -c '" + command + "'").c_str()), 0) << command;
}

// The driver as the user, reading its commands from a pipe the test keeps open.
class Driver {
public:
    explicit Driver(const UserFolder& folder) : m_out(folder.scratch.file("out.txt")), m_err(folder.scratch.file("err.txt"))
    {
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> args(std::begin(as_nobody), std::end(as_nobody));
        for (auto const* word : { KORVANE_BINARY, "--headless", "--start", "2026-03-07 09:30:00", "--seed", "1", "--data-dir" })
            args.push_back(word);
        args.push_back(folder.data());
        SpawnWords const argv(std::move(args));
        SpawnWords const envp({ "PATH=/usr/bin:/bin", "HOME=/nonexistent", "XDG_STATE_HOME=" + folder.state() });
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EndSignalDefaults const attributes;
        if (posix_spawnp(&m_pid, argv.get()[0], &actions, attributes.get(), argv.get(), envp.get()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        m_input = input[1];
    }
    ~Driver()
    {
        close_input();
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Writes the commands, and waits until the driver has run them all.
    void run(const std::string& commands)
    {
        std::string const mark = "mark-" + std::to_string(++m_marks);
        send(commands + mark + "\n");
        auto const until = std::chrono::steady_clock::now() + 20s;
        while (out().find("unknown command: \"" + mark + "\"") == std::string::npos && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        ASSERT_NE(out().find(mark), std::string::npos) << "the driver did not get through its commands:\n" << out() << err();
    }
    void send(const std::string& text) { ASSERT_EQ(::write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void close_input()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }
    void signal(int number) { ::kill(m_pid, number); }
    // Its exit status (128 + the signal's number when killed by one), or -1 if it has not ended in time.
    int wait(std::chrono::milliseconds patience = 20s)
    {
        auto const until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }
    std::string out() const { return read_file(m_out); }
    std::string err() const { return read_file(m_err); }

private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid { -1 };
    int m_input { -1 };
    int m_marks { 0 };
};

std::string const three_days = "[save1]\nFirsttime=0\nProgress=111\nTotal=30\nDay=3\nCredit=5000\n\n[Date]\n0=4/3/2026\n1=5/3/2026\n2=6/3/2026\n"
                               "\n[Dailytotal]\n0=10\n1=10\n2=10\n";

// From the main menu a whole day, 4, 3 and 3 reps, back to the main menu; `first_run` answers the first-run question with 10.
std::string whole_day(bool first_run = false)
{
    std::string script = "frames 16\ntap 320 500\n"; // training
    if (first_run)
        script += "answer 10\n";
    script += "tap 320 750\n"; // start today
    for (int tap = 0; tap < 5; ++tap)
        script += "frames 16\ntap 320 850\n"; // done, continue, done, continue, done
    return script + "frames 16\ntap 320 750\nframes 16\ntap 320 850\nframes 16\ntap 320 850\n"; // just right, the record, the menu
}

ModelFile::Values parsed(const std::string& text)
{
    auto values = parse_save_text(text);
    EXPECT_TRUE(values) << text;
    return values.value_or(ModelFile::Values {});
}

void expect_days(const ModelFile::Values& file, const std::string& days, const std::string& credit)
{
    EXPECT_EQ(file.at({ "save1", "Day" }), days);
    EXPECT_EQ(file.at({ "save1", "Credit" }), credit);
}

struct MendCase {
    const char* name;
    const char* mend; // DIR is the data folder
};

void PrintTo(const MendCase& c, std::ostream* out) { *out << c.name; }

class MendedFolder : public ::testing::TestWithParam<MendCase> { };

// Mending the folder changes the file's mode or times, never its bytes: the day waiting is written.
TEST_P(MendedFolder, TheDayWaitingIsWrittenOnceTheFolderTakesWrites)
{
    if (auto why = skip_reason(); !why.empty())
        GTEST_SKIP() << why;
    UserFolder folder;
    folder.put(three_days, 0444);
    ::chmod(folder.data().c_str(), 0555);
    Driver driver(folder);
    driver.run(whole_day());
    EXPECT_EQ(lines_starting(driver.out(), "storage "), "storage failed: the data folder is read-only\n");

    std::string mend = GetParam().mend;
    mend.replace(mend.find("DIR"), 3, folder.data());
    if (auto at = mend.find("DIR"); at != std::string::npos)
        mend.replace(at, 3, folder.data());
    as_user(mend);
    driver.run("frames 90\n"); // the app's next try
    driver.send("quit\n");

    EXPECT_EQ(driver.wait(), 0) << driver.err();
    EXPECT_EQ(lines_starting(driver.out(), "storage "), "storage failed: the data folder is read-only\nstorage ok\n");
    auto const stored = parsed(read_file(folder.save()));
    expect_days(stored, "4", "6000");
    EXPECT_EQ(stored.at({ "Date", "3" }), "7/3/2026");
    EXPECT_EQ(stored.at({ "Date", "0" }), "4/3/2026");
    EXPECT_TRUE(folder.rescues().empty()) << "nothing to rescue: " << folder.rescues().front();
    EXPECT_EQ(driver.err(), "");
}

INSTANTIATE_TEST_SUITE_P(RealUser, MendedFolder,
    ::testing::Values(MendCase { "chmod_recursive", "chmod -R u+w DIR" }, MendCase { "chmod_and_touch", "chmod u+w DIR && touch DIR/savedata.ini" }),
    PrintedName {});

// The 3-day file could not be read at start; the app ran on defaults, asked the first-run
// question and recorded a day. Once the file can be read, it is the record: the day made on
// defaults is set aside at once, and the next day is recorded on the file, with its credit.
TEST(RealUser, AnUnreadableFileMadeReadableIsTheRecordAndTheDayMadeOnDefaultsIsSetAside)
{
    if (auto why = skip_reason(); !why.empty())
        GTEST_SKIP() << why;
    UserFolder folder;
    folder.put(three_days, 0000);
    Driver driver(folder);
    driver.run(whole_day(true));
    as_user("chmod 644 " + folder.save());
    driver.run("frames 1\n");
    auto const told = lines_starting(driver.out(), "storage ");
    ASSERT_EQ(folder.rescues().size(), 1u) << told << driver.err();
    auto const set_aside = folder.rescues().front();
    EXPECT_EQ(told, "storage unreadable: savedata.ini: Permission denied\nstorage set aside: " + set_aside.string() + "\nstorage ok\n");
    auto const kept = parsed(read_file(set_aside.string()));
    expect_days(kept, "1", "1000");
    EXPECT_EQ(kept.at({ "save1", "Firsttime" }), "0");
    EXPECT_EQ(kept.at({ "Date", "0" }), "7/3/2026");
    EXPECT_EQ(read_file(folder.save()), three_days) << "the record stays as it is";

    driver.run(whole_day()); // the screen stays; no question, since the record has answered it
    driver.send("quit\n");
    EXPECT_EQ(driver.wait(), 1) << "something was set aside during the run";
    auto const stored = parsed(read_file(folder.save()));
    expect_days(stored, "4", "6000");
    EXPECT_EQ(stored.at({ "save1", "Total" }), "40");
    EXPECT_EQ(stored.at({ "Date", "2" }), "6/3/2026");
    EXPECT_EQ(stored.at({ "Date", "3" }), "7/3/2026");
    EXPECT_EQ(lines_starting(driver.out(), "question "), lines_starting(driver.out(), "question 1 ")) << "asked once, on defaults";
    EXPECT_EQ(folder.rescues().size(), 1u);
    auto const err = driver.err();
    EXPECT_NE(err.find(set_aside.string()), std::string::npos) << err;
    EXPECT_NE(err.find("untouched"), std::string::npos) << err;
    EXPECT_EQ(err.find("copy it over"), std::string::npos) << err;
}

// An intact file that could not be read all along: the rescue holds the run's changes, and
// the message never asks to copy it over the record.
TEST(RealUser, AFileUnreadableToTheEndIsToldUntouchedAndTheRescueIsNeverOfferedToReplaceIt)
{
    if (auto why = skip_reason(); !why.empty())
        GTEST_SKIP() << why;
    UserFolder folder;
    folder.put(three_days, 0000);
    Driver driver(folder);
    driver.run(whole_day(true));
    driver.send("quit\n");
    EXPECT_EQ(driver.wait(), 1);
    ::chmod(folder.save().c_str(), 0644);
    EXPECT_EQ(read_file(folder.save()), three_days);
    ASSERT_EQ(folder.rescues().size(), 1u) << driver.err();
    expect_days(parsed(read_file(folder.rescues().front().string())), "1", "1000");
    auto const err = driver.err();
    EXPECT_NE(err.find(folder.rescues().front().string()), std::string::npos) << err;
    EXPECT_NE(err.find("could not be read, and is untouched"), std::string::npos) << err;
    EXPECT_EQ(err.find("copy it over"), std::string::npos) << err;
}

struct SignalCase {
    const char* name;
    int signal;
    bool during_frames; // else while the driver waits on its silent standard input
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndSignal : public ::testing::TestWithParam<SignalCase> { };

// A day waits on a read-only folder; the signal ends the driver as a quit does: the day is rescued, status 1.
TEST_P(EndSignal, RescuesTheDayWaitingAndExitsWith1)
{
    if (auto why = skip_reason(); !why.empty())
        GTEST_SKIP() << why;
    auto const& c = GetParam();
    UserFolder folder;
    folder.put(three_days, 0444);
    ::chmod(folder.data().c_str(), 0555);
    Driver driver(folder);
    driver.run(whole_day());
    ASSERT_EQ(lines_starting(driver.out(), "storage "), "storage failed: the data folder is read-only\n");
    auto const signalled = std::chrono::steady_clock::now();
    if (c.during_frames) {
        // 100,000 frames take a tenth of a second here: the driver's largest count, about a
        // minute and a half, leaves no doubt that the signal comes while they run.
        driver.send("frames 100000000\n");
        std::this_thread::sleep_for(200ms);
    }
    driver.signal(c.signal);

    EXPECT_EQ(driver.wait(), 1) << driver.err();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 15s) << "the frames ended at the signal";
    EXPECT_EQ(read_file(folder.save()), three_days);
    auto const rescued = folder.rescues();
    ASSERT_EQ(rescued.size(), 1u) << driver.err();
    EXPECT_TRUE(rescued[0].string().starts_with(folder.state())) << rescued[0];
    auto const day = parsed(read_file(rescued[0].string()));
    expect_days(day, "4", "6000");
    EXPECT_EQ(day.at({ "Date", "3" }), "7/3/2026");
    EXPECT_NE(driver.err().find(rescued[0].string()), std::string::npos) << driver.err();
}

INSTANTIATE_TEST_SUITE_P(RealUser, EndSignal,
    ::testing::Values(SignalCase { "term_waiting_for_input", SIGTERM, false }, SignalCase { "hup_waiting_for_input", SIGHUP, false },
        SignalCase { "int_waiting_for_input", SIGINT, false }, SignalCase { "term_during_frames", SIGTERM, true },
        SignalCase { "hup_during_frames", SIGHUP, true }, SignalCase { "int_during_frames", SIGINT, true }),
    PrintedName {});

}
}

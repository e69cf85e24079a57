/*
 * Checks the files that start the deliverer at the pending reminders' times, and the settings file
 * that keeps the choice. The Units fixture builds a ReminderSchedule whose commands and log lines
 * are collected as text instead of being run or printed. The tests call update() with a set of
 * times, then compare the written files and the collected commands with what is expected. With a
 * user manager that means a timer and its service; without one, an autostart entry and a waiting
 * process.
 */
#include "launch.h"

#include "backends/posix/settings_file.h"
#include "backends/reminders/reminder_units.h"
#include "platform/calendar.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

namespace korvane::testing {
namespace {

// Microseconds for a time in January 2027; the last argument puts it a fraction past the second.
std::int64_t at(int day, int hour, int minute, int second, int microsecond = 0)
{
    return to_microseconds(LocalTime { 2027, 1, day, hour, minute, second, microsecond });
}

// Looks at the entry itself without following links, so a wants link whose timer is gone still
// counts as there. A check that followed it would miss a link left behind.
bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The callbacks of a schedule hold this fixture's address, so a schedule must not outlive the
// test.
class Units : public ::testing::Test {
protected:
    ReminderSchedule schedule(bool user_manager)
    {
        ReminderSchedule::Options options;
        // A data folder whose name has what the files' quoting must keep: blanks, a quote, %, $ and a backslash.
        options.places = { m_config.path(), KORVANE_DELIVERER, m_data };
        options.user_manager = user_manager;
        // Each word is followed by a blank and each command by a line end, hence the blank before
        // every line end in the expected texts.
        options.run = [this](const std::vector<std::vector<std::string>>& commands) {
            for (auto const& command : commands) {
                for (auto const& word : command)
                    m_ran += word + ' ';
                m_ran += '\n';
            }
        };
        options.log = [this](std::string_view line) { m_log += std::string(line) + '\n'; };
        return ReminderSchedule(options);
    }
    TempFolder m_config;
    std::string const m_data = "/tmp/Korvane data \"mine\" 100% $HOME \\ end";
    std::string m_ran;
    std::string m_log;
};

TEST_F(Units, ATimerAtThePendingFireTimesThatTheServiceManagerAccepts)
{
    auto units = schedule(true);
    ASSERT_TRUE(units.update(true, { at(5, 9, 30, 0), at(7, 9, 30, 0, 1), at(14, 9, 30, 0) }));
    auto const& places = units.places();
    auto const timer = read_file(places.timer_path());
    EXPECT_EQ(lines_starting(timer, { "OnCalendar=", "Persistent=" }),
        "OnCalendar=2027-01-05 09:30:00\nOnCalendar=2027-01-07 09:30:01\nOnCalendar=2027-01-14 09:30:00\nPersistent=true\n")
        << "a fraction of a second is rounded up, never early";
    // systemd reads %% as % and $$ as $, and a backslash keeps a quote or another backslash, so
    // the deliverer gets the folder's name unchanged.
    EXPECT_EQ(lines_starting(read_file(places.service_path()), "ExecStart="),
        "ExecStart=\"" KORVANE_DELIVERER "\" --data-dir \"/tmp/Korvane data \\\"mine\\\" 100%% $$HOME \\\\ end\"\n");
    // The reload comes first, as the manager must read the new files before it enables and
    // restarts the timer.
    EXPECT_EQ(m_ran, "systemctl --user --quiet daemon-reload \nsystemctl --user --quiet enable " + places.name()
            + ".timer \nsystemctl --user --quiet restart " + places.name() + ".timer \n");

    // The checks above have already run, so a skip leaves out only systemd's own opinion of the
    // files.
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "systemd-analyze is not installed (Debian's systemd)";
    // Offline, with a runtime folder of its own: no user manager needs to run.
    TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    std::string const command = "XDG_RUNTIME_DIR=" + runtime.path() + " systemd-analyze --user verify '" + places.timer_path() + "' '"
        + places.service_path() + "' >" + runtime.file("out.txt") + " 2>&1";
    int const status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(runtime.file("out.txt"));
    EXPECT_EQ(read_file(runtime.file("out.txt")), "") << "a warning is a setting systemd ignores";
}

TEST_F(Units, WrittenOnlyWhenTheTimesChangeAndRemovedWhenRemindersAreOffOrNonePending)
{
    auto units = schedule(true);
    auto const& places = units.places();
    ASSERT_TRUE(units.update(true, { at(5, 9, 30, 0) }));
    // Forgets the first update's commands, so that what follows shows the second one's alone.
    m_ran.clear();
    ASSERT_TRUE(units.update(true, { at(5, 9, 30, 0) }));
    EXPECT_EQ(m_ran, "") << "the same times: nothing to reload";
    // What `systemctl --user enable` makes, which off takes away too.
    std::filesystem::create_directories(std::filesystem::path(places.wants_link()).parent_path());
    // Made by hand because the collected commands are never run, so no enable has created it.
    std::filesystem::create_symlink(places.timer_path(), places.wants_link());

    for (bool const off : { true, false }) {
        SCOPED_TRACE(off ? "reminders off" : "none pending");
        // The units are written anew in each round, since the round before took them away.
        ASSERT_TRUE(units.update(true, { at(5, 9, 30, 0) }));
        m_ran.clear();
        ASSERT_TRUE(off ? units.update(false, { at(5, 9, 30, 0) }) : units.update(true, {}));
        EXPECT_FALSE(exists(places.timer_path()));
        EXPECT_FALSE(exists(places.service_path()));
        EXPECT_FALSE(exists(places.wants_link()));
        EXPECT_EQ(m_ran, "systemctl --user --quiet daemon-reload \nsystemctl --user --quiet stop " + places.name() + ".timer \n");
    }
    EXPECT_EQ(m_log, "");
}

TEST_F(Units, WithoutAUserManagerAnAutostartEntryWaitsForTheFireTimes)
{
    // Only the note depends on this machine; the false given to schedule() picks the autostart
    // entry either way.
    if (!user_manager_runs())
        std::cout << "[   NOTE   ] no systemd user manager runs here: the app writes the autostart entry\n";
    auto units = schedule(false);
    auto const& places = units.places();
    ASSERT_TRUE(units.update(true, { at(5, 9, 30, 0) }));
    EXPECT_FALSE(exists(places.timer_path()));
    auto const entry = read_file(places.autostart_path());
    // The Exec value is escaped twice, once for its quoted argument and once as a desktop entry
    // string. A quote becomes \\" in the file, a dollar sign \\$ and one backslash four, while %
    // is only doubled.
    EXPECT_EQ(lines_starting(entry, { "[", "Type=", "Exec=", "NoDisplay=" }),
        "[Desktop Entry]\nType=Application\n"
        "Exec=\"" KORVANE_DELIVERER "\" --wait --data-dir \"/tmp/Korvane data \\\\\"mine\\\\\" 100%% \\\\$HOME \\\\\\\\ end\"\n"
        "NoDisplay=true\n");
    EXPECT_EQ(m_ran, "") << "no service manager to tell";
    units.start_waiter();
    // The command is a list of words and not a line for a shell, so the folder's name stands here
    // without quoting.
    EXPECT_EQ(m_ran, std::string(KORVANE_DELIVERER) + " --wait --data-dir " + m_data + " \n") << "the app's closing starts one now";
    ASSERT_TRUE(units.update(false, {}));
    EXPECT_FALSE(exists(places.autostart_path()));
    m_ran.clear();
    units.start_waiter();
    EXPECT_EQ(m_ran, "") << "none while reminders are off";
}

TEST(Settings, AKeyIsChangedInPlaceAndTheRestOfTheFileKept)
{
    TempFolder folder;
    std::string const config = folder.file("korvane");
    // Neither the folder nor the file exists yet, so the flag falls back to the default it is
    // given.
    EXPECT_TRUE(SettingsFile(config).flag("reminders", true)) << "on until turned off";
    std::filesystem::create_directories(config);
    write_file(config + "/settings.conf", "# mine\ncoach = off\nreminders=maybe\n");
    SettingsFile settings(config);
    EXPECT_EQ(settings.get("coach"), "off");
    EXPECT_TRUE(settings.flag("reminders", true)) << "a value it does not know counts as the default";
    ASSERT_FALSE(settings.set("reminders", "off").is_error());
    // Only the line of the key set has changed: the comment and the blanks around the other key's
    // = stay as they were.
    EXPECT_EQ(read_file(config + "/settings.conf"), "# mine\ncoach = off\nreminders=off\n");
    // A new object reads the file again, so this shows the stored value and not one remembered by
    // settings.
    EXPECT_FALSE(SettingsFile(config).flag("reminders", true));
}

}
}

#include "backends/reminders/reminder_units.h"

#include "backends/posix/data_folder.h"
#include "backends/posix/posix_file_store.h"
#include "platform/calendar.h"
#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {

namespace {

// FNV-1a, 64 bits: a stable name per data folder.
std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool has_control(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// One argument of ExecStart=: in double quotes, with the quote and the backslash
// escaped, and specifiers (%) and variables ($) doubled, so that systemd passes it as it is.
std::string systemd_argument(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        else if (c == '%' || c == '$')
            out += c;
        out += c;
    }
    return out + '"';
}

// Free text of a unit (a description): its specifiers doubled, and a backslash, which
// would join the next line to it at a line's end, shown as a slash (it is only for reading).
std::string systemd_text(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '%')
            out += c;
        out += c == '\\' ? '/' : c;
    }
    return out;
}

// One argument of a desktop entry's Exec=: quoted, with ", `, $ and \ escaped by a
// backslash, then every backslash escaped again as the value is a string, and % doubled.
std::string desktop_argument(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$')
            out += "\\\\";
        else if (c == '\\')
            out += "\\\\\\";
        else if (c == '%')
            out += '%';
        out += c;
    }
    return out + '"';
}

std::string desktop_text(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// A fire time as OnCalendar= takes it, in local time, rounded up to the whole second.
std::optional<std::string> calendar_time(std::int64_t microseconds)
{
    LocalTime const at = from_microseconds(microseconds + 999'999);
    if (at.year < 1970 || at.year > 2199)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute, at.second);
    return std::string(text);
}

bool fine(const ReminderUnitPlaces& places)
{
    return !places.data_dir.empty() && !places.deliverer.empty() && !has_control(places.data_dir) && !has_control(places.deliverer);
}

// Runs the commands one after the other in a process of their own, detached
// (its parent exits at once, so nothing is left to reap), and returns at once.
void run_in_order(const std::vector<std::vector<std::string>>& commands)
{
    std::vector<std::vector<std::string>> words = commands;
    std::vector<std::vector<char*>> argvs;
    for (auto& command : words) {
        auto& argv = argvs.emplace_back();
        for (auto& word : command)
            argv.push_back(word.data());
        argv.push_back(nullptr);
    }
    pid_t const runner = ::fork();
    if (runner < 0)
        return;
    if (runner == 0) {
        // Only fork, exec, wait and exit from here on: the parent may have threads.
        if (::fork() == 0) {
            ::setsid(); // not ended with the app's terminal
            // Nothing of the app's own is kept open, its error output neither: a waiter that
            // outlives the app would hold the terminal or the pipe that started the app.
            int const nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            if (nothing >= 0) {
                ::dup2(nothing, 0);
                ::dup2(nothing, 1);
                ::dup2(nothing, 2);
            }
            ::close_range(3, ~0U, 0);
            for (auto& argv : argvs) {
                pid_t const step = ::fork();
                if (step == 0) {
                    ::execvp(argv[0], argv.data());
                    ::_exit(127);
                }
                int status = 0;
                if (step < 0 || ::waitpid(step, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::_exit(0);
    }
    ::waitpid(runner, nullptr, 0);
}

}

ReminderUnitPlaces places_for(const std::string& data_dir)
{
    return { user_config_home(), program_beside_self("korvane-reminders"), absolute_folder(data_dir) };
}

std::string ReminderUnitPlaces::name() const
{
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(data_dir)));
    return "korvane-reminders-" + std::string(hash);
}

std::string ReminderUnitPlaces::systemd_folder() const { return config_home + "/systemd/user"; }
std::string ReminderUnitPlaces::service_path() const { return systemd_folder() + "/" + name() + ".service"; }
std::string ReminderUnitPlaces::timer_path() const { return systemd_folder() + "/" + name() + ".timer"; }
std::string ReminderUnitPlaces::wants_link() const { return systemd_folder() + "/timers.target.wants/" + name() + ".timer"; }
std::string ReminderUnitPlaces::autostart_path() const { return config_home + "/autostart/" + name() + ".desktop"; }

std::optional<std::string> service_unit(const ReminderUnitPlaces& places)
{
    if (!fine(places))
        return std::nullopt;
    return "# Written by Korvane for its data folder; \"korvane --reminders off\" removes it.\n"
           "[Unit]\n"
           "Description=Korvane's reminders for "
        + systemd_text(places.data_dir)
        + "\n\n"
          "[Service]\n"
          "Type=exec\n"
          "ExecStart="
        + systemd_argument(places.deliverer) + " --data-dir " + systemd_argument(places.data_dir) + "\n";
}

std::optional<std::string> timer_unit(const ReminderUnitPlaces& places, const std::vector<std::int64_t>& fire_times)
{
    if (!fine(places))
        return std::nullopt;
    std::string calendar;
    for (auto at : fire_times) {
        if (auto text = calendar_time(at))
            calendar += "OnCalendar=" + *text + "\n";
    }
    if (calendar.empty())
        return std::nullopt;
    return "# Written by Korvane for its data folder; \"korvane --reminders off\" removes it.\n"
           "[Unit]\n"
           "Description=Korvane's reminders for "
        + systemd_text(places.data_dir)
        + "\n\n"
          "[Timer]\n"
        + calendar
        + "Persistent=true\n"
          "AccuracySec=1s\n"
          "Unit="
        + places.name()
        + ".service\n\n"
          "[Install]\n"
          "WantedBy=timers.target\n";
}

std::optional<std::string> autostart_entry(const ReminderUnitPlaces& places)
{
    if (!fine(places))
        return std::nullopt;
    return "# Written by Korvane for its data folder; \"korvane --reminders off\" removes it.\n"
           "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane reminders\n"
           "Comment=Shows Korvane's reminders when they come due, for "
        + desktop_text(places.data_dir)
        + "\n"
          "Exec="
        + desktop_argument(places.deliverer) + " --wait --data-dir " + desktop_argument(places.data_dir)
        + "\n"
          "NoDisplay=true\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

bool user_manager_runs()
{
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/systemd/private").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string program_beside_self(std::string_view name)
{
    std::error_code failed;
    auto const self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return {};
    // In the build both programs sit in one folder; installed, the deliverer is in
    // libexec/korvane/, since only its timer runs it, and the app in bin/.
    auto const folder = self.parent_path();
    for (auto const& candidate : { folder / std::string(name), folder / "../libexec/korvane" / std::string(name),
             folder / "../../bin" / std::string(name) }) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return {};
}

std::string absolute_folder(const std::string& folder)
{
    std::error_code failed;
    auto absolute = std::filesystem::absolute(folder, failed);
    if (failed)
        return folder;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

ReminderSchedule::ReminderSchedule(Options options)
    : m_places(std::move(options.places))
    , m_user_manager(options.user_manager ? *options.user_manager : user_manager_runs())
    , m_run(options.run ? std::move(options.run) : Run(run_in_order))
    , m_log(options.log ? std::move(options.log) : Log([](std::string_view) { }))
{
}

bool ReminderSchedule::write_if_changed(const std::string& path, const std::string& contents, bool& changed)
{
    std::filesystem::path const file(path);
    PosixFileStore files(file.parent_path().string());
    auto const old = files.read(file.filename().string());
    if (!old.is_error() && old.value() && *old.value() == contents)
        return true;
    auto written = make_folders(file.parent_path().string());
    if (!written.is_error())
        written = files.replace(file.filename().string(), contents);
    if (written.is_error()) {
        m_log("reminders: " + written.error().message);
        return false;
    }
    changed = true;
    return true;
}

bool ReminderSchedule::remove_file(const std::string& path, bool& changed)
{
    if (::unlink(path.c_str()) == 0) {
        changed = true;
        return true;
    }
    if (errno == ENOENT)
        return true;
    m_log("reminders: cannot remove " + path + ": " + std::strerror(errno));
    return false;
}

bool ReminderSchedule::update(bool reminders_on, const std::vector<std::int64_t>& fire_times)
{
    auto const timer = reminders_on ? timer_unit(m_places, fire_times) : std::nullopt;
    if (reminders_on && !fire_times.empty() && !fine(m_places))
        m_log("reminders: a control character in the data folder's or the deliverer's path; they show only while the app runs");
    if (!timer)
        return remove();
    bool changed = false;
    bool ok = true;
    if (m_user_manager) {
        ok = write_if_changed(m_places.service_path(), *service_unit(m_places), changed) && ok;
        ok = write_if_changed(m_places.timer_path(), *timer, changed) && ok;
        bool ignored = false;
        ok = remove_file(m_places.autostart_path(), ignored) && ok;
        // Read again, and the timer started afresh so that it counts from its new times.
        std::string const timer_name = m_places.name() + ".timer";
        if (changed && ok)
            m_run({ { "systemctl", "--user", "--quiet", "daemon-reload" }, { "systemctl", "--user", "--quiet", "enable", timer_name },
                { "systemctl", "--user", "--quiet", "restart", timer_name } });
    } else {
        ok = write_if_changed(m_places.autostart_path(), *autostart_entry(m_places), changed) && ok;
    }
    return ok;
}

void ReminderSchedule::start_waiter()
{
    struct stat info {};
    if (!m_user_manager && ::stat(m_places.autostart_path().c_str(), &info) == 0)
        m_run({ { m_places.deliverer, "--wait", "--data-dir", m_places.data_dir } });
}

bool ReminderSchedule::remove()
{
    bool changed = false;
    bool ok = remove_file(m_places.wants_link(), changed);
    ok = remove_file(m_places.timer_path(), changed) && ok;
    ok = remove_file(m_places.service_path(), changed) && ok;
    bool systemd_changed = changed;
    ok = remove_file(m_places.autostart_path(), changed) && ok;
    if (systemd_changed && m_user_manager) {
        m_run({ { "systemctl", "--user", "--quiet", "daemon-reload" }, { "systemctl", "--user", "--quiet", "stop", m_places.name() + ".timer" } });
    }
    return ok;
}

}

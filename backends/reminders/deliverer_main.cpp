// korvane-reminders: shows the reminder that came due while Korvane was closed,
// as the user's service manager starts it at the fire times (or, with --wait,
// from the session's autostart, waiting for them itself). It opens no window.
#include "backends/posix/data_folder.h"
#include "backends/posix/settings_file.h"
#include "backends/posix/system_clock.h"
#include "backends/reminders/reminder_delivery.h"
#include "backends/reminders/reminder_units.h"
#include "backends/text_forms/command_line.h"
#include "platform/calendar.h"

#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <span>
#include <vector>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane {
namespace {

constexpr std::int64_t second_us = 1'000'000;

// Starts the app on the data folder and stays until it ends: a service's
// processes end with its main one.
int open_app(const std::string& program, const std::string& data_dir)
{
    std::string app = program;
    std::string option = "--data-dir";
    std::string folder = data_dir;
    char* argv[] = { app.data(), option.data(), folder.data(), nullptr };
    pid_t child = 0;
    if (int const failed = posix_spawn(&child, app.c_str(), nullptr, nullptr, argv, environ); failed != 0) {
        std::cerr << "korvane-reminders: cannot start " << app << ": " << std::strerror(failed) << '\n';
        return 1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return 0;
}

// Waits for what the user does with the notification, until the reminder is
// taken by the app or the next fire time is close (then the next run shows that one).
NotificationAnswer wait_for_user(DesktopNotifier& notifier, const ReminderDeliverer& deliverer, const Clock& clock,
    const ReminderDeliverer::Delivery& shown)
{
    for (;;) {
        auto const answer = notifier.wait(shown.desktop_id, 5000);
        if (answer != NotificationAnswer::None)
            return answer;
        auto const next = deliverer.next_fire_time();
        if (!deliverer.still_pending(shown.reminder.id) || (next && *next - to_microseconds(clock.now()) < 10 * second_us)) {
            notifier.close(shown.desktop_id);
            return NotificationAnswer::None;
        }
    }
}

// One waiter per data folder: a second one started by a later login leaves at once.
bool only_waiter(const std::string& data_dir)
{
    int const fd = ::open((data_dir + "/reminders_waiter.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; // held until the process ends
}

// The data folder as the waiter sleeps: a file renamed into it (the app writing its
// reminders) or deleted from it wakes it early, to look again. (The folder's own
// removal is not seen while the waiter's lock file in it is open: its files' are.)
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits up to `microseconds` or until a change; false once the folder is gone.
    bool wait(std::int64_t microseconds)
    {
        if (m_fd < 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
            return true;
        }
        pollfd ready { m_fd, POLLIN, 0 };
        ::poll(&ready, 1, static_cast<int>(microseconds / 1000));
        alignas(inotify_event) char events[4096];
        bool kept = true;
        for (ssize_t n; (n = ::read(m_fd, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                auto const* event = reinterpret_cast<inotify_event*>(at);
                kept = kept && !(event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return kept;
    }

private:
    int m_fd;
};

int run(int argc, char** argv)
{
    std::string data_dir = default_data_dir();
    std::string app;
    bool keep_waiting = false;
    std::vector<CommandLineOption> const table = {
        folder_option("--data-dir", "deliver the reminders of the data folder DIR", data_dir),
        { .name = "--wait",
            .description = "stay, and deliver each reminder at its time, until none is pending",
            .apply = [&keep_waiting](std::string_view) {
                keep_waiting = true;
                return OptionFault {};
            } },
        { .name = "--app",
            .value = "PROGRAM",
            .description = "start PROGRAM when a reminder is opened (default: korvane beside this program)",
            .apply = [&app](std::string_view value) {
                app = value;
                return OptionFault {};
            } },
    };
    if (auto fault = parse_command_line(table, std::span(argv + 1, static_cast<size_t>(argc - 1)))) {
        std::cerr << "korvane-reminders: " << *fault << "\nusage: korvane-reminders " << option_synopsis(table) << '\n';
        return 2;
    }
    if (app.empty())
        app = program_beside_self("korvane");
    if (app.empty())
        app = "korvane";
    data_dir = absolute_folder(data_dir);
    if (keep_waiting && !only_waiter(data_dir))
        return 0;

    SystemClock clock;
    DbusNotifier notifier;
    ReminderDeliverer deliverer(data_dir, clock, notifier);
    std::optional<FolderWatch> watch;
    if (keep_waiting)
        watch.emplace(data_dir);
    for (;;) {
        bool const on = SettingsFile(default_config_dir()).flag(reminders_setting, true);
        auto const delivery = deliverer.deliver(on);
        if (delivery.outcome == ReminderDeliverer::Outcome::Failed)
            std::cerr << "korvane-reminders: " << delivery.problem << '\n';
        // A waiter goes on waiting once the app it started has ended: the app's end starts none while it waits.
        if (delivery.outcome == ReminderDeliverer::Outcome::Shown
            && wait_for_user(notifier, deliverer, clock, delivery) == NotificationAnswer::Opened) {
            int const started = open_app(app, data_dir);
            if (started != 0 || !keep_waiting)
                return started;
        }
        if (!keep_waiting || delivery.outcome == ReminderDeliverer::Outcome::Off)
            return delivery.outcome == ReminderDeliverer::Outcome::Failed ? 1 : 0;
        auto const next = deliverer.next_fire_time();
        if (!next && delivery.outcome != ReminderDeliverer::Outcome::AppRunning)
            return 0;
        // Looked at again at least every few minutes too, as the computer may sleep meanwhile.
        std::int64_t const wait_us = next ? *next - to_microseconds(clock.now()) : 300 * second_us;
        if (!watch->wait(std::clamp<std::int64_t>(wait_us, 100'000, 300 * second_us)))
            return 0;
    }
}

}
}

int main(int argc, char** argv) { return korvane::run(argc, argv); }

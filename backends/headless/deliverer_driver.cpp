/*
 * Runs the reminder deliverer from a script of one command a line and prints what comes of each.
 * The options fill a settings struct, which then sets up the clock, the notifier and the
 * deliverer. A "deliver" that shows a reminder is remembered until "open" or "close" answers it.
 * Bad options or an unreadable script end the run with 2; a command that fails only prints an
 * error line, and the run still ends with 0.
 */
#include "backends/headless/deliverer_driver.h"

#include "runtime/number_text.h"
#include "backends/headless/headless_services.h"
#include "backends/headless/text_format.h"
#include "backends/posix/data_folder.h"
#include "backends/posix/system_clock.h"
#include "backends/reminders/reminder_delivery.h"
#include "backends/reminders/reminder_units.h"
#include "backends/text_forms/command_line.h"
#include "backends/text_forms/driver_text.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>

namespace korvane {

namespace {

// The desktop's notification service as the script plays it: what is shown is
// printed, and the user's answer is the script's next `open` or `close`.
class ScriptedNotifier final : public DesktopNotifier {
public:
    explicit ScriptedNotifier(std::ostream& out) : m_out(out) { }

    // Succeeds each time, numbering the notifications from 1, and leaves the error text untouched.
    std::optional<std::uint32_t> show(std::string_view title, std::string_view body, std::string&) override
    {
        m_out << "desktop notify " << m_next << ' ' << quoted(title) << ' ' << quoted(body) << " action " << quoted(open_action_label)
              << '\n';
        return m_next++;
    }
    void close(std::uint32_t id) override { m_out << "desktop close " << id << '\n'; }
    // Returns at once instead of blocking, since the answer arrives as a later command in the
    // script.
    NotificationAnswer wait(std::uint32_t, int) override { return NotificationAnswer::None; }

private:
    std::ostream& m_out;
    std::uint32_t m_next { 1 };
};

// In seconds, about 317 years. It keeps the conversion to microseconds in range: 1e10 * 1e6 is
// 1e16, well inside 64 bits.
constexpr double max_clock_move = 1e10;

}

// The options hold a reference to the settings, so the settings must outlive the returned table.
std::vector<CommandLineOption> deliverer_driver_options(DelivererDriverSettings& settings)
{
    // For the two flags that name this mode: they belong in the table but have nothing to set.
    auto const nothing = [](std::string_view) { return OptionFault {}; };
    return {
        { .name = "--headless", .description = "run without a window", .apply = nothing },
        { .name = "--deliver-reminders",
            .description = "run the closed-app reminders' deliverer on the driver's clock, the script playing the notification service",
            .apply = nothing },
        folder_option("--data-dir", "deliver the reminders of the data folder DIR", settings.data_dir),
        { .name = "--start",
            .value = "\"YYYY-MM-DD HH:MM:SS\"",
            .description = "start the deliverer's clock at this local time instead of now",
            .apply = [&settings](std::string_view value) -> OptionFault {
                auto at = parse_time(value);
                // The clock's constructor takes its start unchecked, so the range is enforced
                // here.
                if (!at || !clock_holds(*at))
                    return "--start takes \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999";
                settings.start = *at;
                return std::nullopt;
            } },
        { .name = "--script",
            .value = "FILE",
            .description = "read the deliverer's commands from FILE instead of the standard input",
            .apply = [&settings](std::string_view value) {
                settings.script = value;
                return OptionFault {};
            } },
    };
}

// The two mode flags are left out of the choices and written as fixed text instead, since this
// mode is always run with them.
std::string deliverer_driver_synopsis(std::span<const CommandLineOption> table)
{
    std::vector<CommandLineOption> choices;
    std::copy_if(table.begin(), table.end(), std::back_inserter(choices),
        [](auto const& o) { return o.name != "--headless" && o.name != "--deliver-reminders"; });
    return "--headless --deliver-reminders " + option_synopsis(choices);
}

int run_deliverer_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // The defaults go in first so that the options can replace them. The real time is read just
    // this once; after that the clock moves by the script's commands.
    DelivererDriverSettings settings { .start = SystemClock().now(), .data_dir = default_data_dir(), .script = {} };
    auto const table = deliverer_driver_options(settings);
    if (auto fault = parse_command_line(table, std::span(argv, static_cast<size_t>(argc)))) {
        err << "korvane: " << *fault << '\n' << "usage: " << program << ' ' << deliverer_driver_synopsis(table) << '\n';
        return 2;
    }
    LocalTime const start = settings.start;
    std::string const& data_dir = settings.data_dir;
    std::string const& script = settings.script;
    std::ifstream script_file;
    if (!script.empty()) {
        std::error_code ignored;
        script_file.open(script);
        // Opening a directory can succeed on POSIX systems and only the reads fail, which would
        // pass for an empty script. An error from the directory test itself is ignored, as the
        // state of the stream then decides.
        if (std::filesystem::is_directory(script, ignored) || !script_file) {
            err << "korvane: cannot read script " << script << '\n';
            return 2;
        }
    }
    std::istream& in = script.empty() ? std::cin : script_file;

    HeadlessClock clock(start);
    ScriptedNotifier notifier(out);
    ReminderDeliverer deliverer(absolute_folder(data_dir), clock, notifier);
    bool reminders_on = true;
    std::optional<ReminderDeliverer::Delivery> shown;
    // Errors go to the same stream as the results, so they appear in order with them.
    auto const fail = [&](std::string_view line, std::string_view reason) { out << "error: " << reason << ": " << quoted(line) << '\n'; };

    std::string line;
    while (std::getline(in, line)) {
        std::string_view const command = line;
        // Only a truly empty line is skipped; commands are matched exactly, so a line of spaces is
        // an unknown command.
        if (command.empty() || command.starts_with('#'))
            continue;
        if (command == "quit")
            break;
        if (command == "deliver") {
            auto const delivery = deliverer.deliver(reminders_on);
            out << "reminder " << outcome_name(delivery.outcome);
            if (delivery.outcome == ReminderDeliverer::Outcome::Shown || delivery.outcome == ReminderDeliverer::Outcome::AlreadyShown)
                out << ' ' << delivery.reminder.id;
            if (delivery.outcome == ReminderDeliverer::Outcome::Failed)
                out << ": " << delivery.problem;
            out << '\n';
            // Only a newly shown reminder is kept for an answer. One that was already shown prints
            // its number but leaves the remembered one as it was.
            if (delivery.outcome == ReminderDeliverer::Outcome::Shown)
                shown = delivery;
        } else if (command == "open" || command == "close") {
            if (!shown) {
                fail(command, "no reminder is shown");
                continue;
            }
            // What the deliverer does once the user has answered: starts the app, or ends.
            if (command == "open")
                out << "start korvane --data-dir " << quoted(deliverer.data_dir()) << '\n';
            else
                out << "closed " << shown->reminder.id << '\n';
            // A reminder takes one answer: a second "open" or "close" is refused until another is
            // shown.
            shown.reset();
        } else if (command == "waiting") {
            // Whether the deliverer still waits for the user: its reminder still pending.
            out << "waiting " << (shown && deliverer.still_pending(shown->reminder.id) ? "yes" : "no") << '\n';
        } else if (command == "reminders on" || command == "reminders off") {
            // Takes effect at the next "deliver", which is handed the switch.
            reminders_on = command == "reminders on";
        } else if (command.starts_with("clock set ")) {
            // This branch must come before the plain "clock " one, which would match too and try
            // to read "set" as a number. 10 is the length of "clock set ".
            auto text = command.substr(10);
            // The quotes are optional. The length test stops a single quote mark from counting as
            // both ends, which would make the new length wrap below zero.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            auto at = parse_time(text);
            if (!at || !clock.set(*at))
                fail(command, "clock set takes a time as \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999");
        } else if (command.starts_with("clock ")) {
            auto seconds = read_real(command.substr(6));
            // "clock -1.5" moves the clock by -1500000 microseconds. A move that would leave the
            // clock's years is refused by move() and reported in the same way.
            if (!seconds || std::fabs(*seconds) > max_clock_move || !clock.move(static_cast<std::int64_t>(std::llround(*seconds * 1e6))))
                fail(command, "clock takes +S, -S or set \"YYYY-MM-DD HH:MM:SS\"");
        } else {
            fail(command, "unknown command");
        }
        out.flush();
    }
    out.flush();
    return 0;
}

}

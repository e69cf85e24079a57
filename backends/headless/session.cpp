#include "backends/headless/session.h"

#include "app/back.h"
#include "runtime/number_text.h"
#include "backends/headless/text_format.h"
#include "backends/posix/data_folder.h"
#include "backends/posix/end_signals.h"
#include "backends/posix/rescue.h"
#include "backends/posix/system_clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvane {

namespace {

// Splits a command line into words; a word in double quotes may hold blanks.
std::optional<std::vector<std::string>> split_words(std::string_view line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<LoginStatus> parse_login_status(std::string_view text)
{
    for (auto status : { LoginStatus::Authorised, LoginStatus::Idle, LoginStatus::Failed, LoginStatus::Denied, LoginStatus::Pending }) {
        if (login_status_name(status) == text)
            return status;
    }
    return std::nullopt;
}

// The script's lines, read from a descriptor so that waiting for the next one
// (on a silent standard input, a pipe, a FIFO) ends as soon as an end signal comes.
class ScriptLines {
public:
    explicit ScriptLines(int fd) : m_fd(fd) { }

    // The next line, as std::getline gives it; false at the end, on an error and once a signal came.
    bool next(std::string& line)
    {
        for (;;) {
            if (EndSignals::received())
                return false;
            if (auto const end = m_buffer.find('\n', m_start); end != std::string::npos) {
                line.assign(m_buffer, m_start, end - m_start);
                m_start = end + 1;
                return true;
            }
            m_buffer.erase(0, std::exchange(m_start, 0));
            if (m_ended) {
                if (m_buffer.empty())
                    return false;
                line = std::exchange(m_buffer, {});
                return true;
            }
            fill();
            if (m_failed)
                return false;
        }
    }
    bool failed() const { return m_failed; }

private:
    void fill()
    {
        pollfd waits[2] = { { m_fd, POLLIN, 0 }, { EndSignals::wake_fd(), POLLIN, 0 } };
        if (::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0)
            return; // a signal: the loop looks at the flag
        if (waits[1].revents != 0)
            return;
        char chunk[4096];
        ssize_t const got = ::read(m_fd, chunk, sizeof chunk);
        if (got > 0)
            m_buffer.append(chunk, static_cast<size_t>(got));
        else if (got == 0)
            m_ended = true;
        else if (errno != EINTR && errno != EAGAIN)
            m_failed = true;
    }

    int m_fd;
    std::string m_buffer;
    size_t m_start { 0 };
    bool m_ended { false };
    bool m_failed { false };
};

// Frames and clock moves are bounded so that a typo cannot hang a script.
constexpr long long max_frames = 100'000'000;
constexpr double max_clock_move = 1e10; // seconds, about 317 years
// The largest whole number a double holds exactly.
constexpr long long max_answer = 9'007'199'254'740'992LL;

}

HeadlessSession::HeadlessSession(std::ostream& out, HeadlessPlatform::Options options)
    : m_out(out)
    , m_platform(out, std::move(options))
    , m_app(m_platform.platform(), &m_platform)
{
    if (m_platform.folder_held())
        m_app.start();
}

void HeadlessSession::frame()
{
    m_platform.advance_frame();
    m_app.run_frame();
}

void HeadlessSession::run_frames(long long n)
{
    for (long long i = 0; i < n && !m_platform.modal_open() && !(m_stop && m_stop()); ++i)
        frame();
}

void HeadlessSession::error(std::string_view line, std::string_view reason)
{
    m_out << "error: " << reason << ": \"" << line << "\"\n";
}

// A command's name, how many words it takes after it, and what carries it out.
struct HeadlessSession::Command {
    std::string_view name;
    size_t fewest;
    size_t most;
    Outcome (HeadlessSession::*run)(const Call&);
};

std::span<const HeadlessSession::Command> HeadlessSession::commands()
{
    static constexpr Command table[] = {
        { "frames", 0, 1, &HeadlessSession::frames },
        { "tap", 2, 2, &HeadlessSession::tap },
        { "answer", 1, 1, &HeadlessSession::answer },
        { "cancel", 0, 0, &HeadlessSession::cancel },
        { "dismiss", 0, 0, &HeadlessSession::dismiss },
        { "back", 0, 0, &HeadlessSession::back },
        { "deliver", 0, 0, &HeadlessSession::deliver },
        { "clock", 1, 2, &HeadlessSession::clock },
        { "fb", 1, 1, &HeadlessSession::fb },
        { "ad", 1, 1, &HeadlessSession::ad },
        { "screen", 0, 0, &HeadlessSession::screen },
        { "targets", 0, 0, &HeadlessSession::targets },
        { "state", 0, 0, &HeadlessSession::state },
        { "start-afresh", 0, 0, &HeadlessSession::start_afresh },
        { "quit", 0, 0, &HeadlessSession::quit },
    };
    return table;
}

HeadlessSession::Outcome HeadlessSession::execute(std::string_view line)
{
    auto words_or = split_words(line);
    if (!words_or) {
        error(line, "unclosed quote");
        return Outcome::Continue;
    }
    auto const& words = *words_or;
    if (words.empty() || words[0].starts_with('#'))
        return Outcome::Continue;
    auto const table = commands();
    auto const command = std::find_if(table.begin(), table.end(), [&](auto const& c) { return c.name == words[0]; });
    if (command == table.end()) {
        error(line, "unknown command");
        return Outcome::Continue;
    }
    size_t const arguments = words.size() - 1;
    if (arguments < command->fewest || arguments > command->most) {
        auto const count = command->fewest == command->most ? std::to_string(command->fewest)
                                                            : std::to_string(command->fewest) + " to " + std::to_string(command->most);
        error(line, words[0] + " takes " + count + " argument" + (command->most == 1 ? "" : "s"));
        return Outcome::Continue;
    }
    return (this->*command->run)(Call { line, std::span(words).subspan(1) });
}

HeadlessSession::Outcome HeadlessSession::frames(const Call& call)
{
    long long n = 1;
    if (!call.arguments.empty()) {
        auto parsed = read_whole<long long>(call.arguments[0], 0, max_frames);
        if (!parsed) {
            error(call.line, "frames takes a whole number from 0 to " + std::to_string(max_frames));
            return Outcome::Continue;
        }
        n = *parsed;
    }
    run_frames(n);
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::tap(const Call& call)
{
    auto x = read_real(call.arguments[0]);
    auto y = read_real(call.arguments[1]);
    if (!x || !y) {
        error(call.line, "tap takes two numbers, X and Y");
        return Outcome::Continue;
    }
    if (m_platform.modal_open())
        return Outcome::Continue;
    m_app.post(TapEvent { { *x, *y } });
    frame();
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::answer(const Call& call)
{
    auto parsed = read_whole<long long>(call.arguments[0], -max_answer, max_answer);
    if (!parsed)
        error(call.line, "answer takes a whole number");
    else
        answer_question(call, true, *parsed);
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::cancel(const Call& call)
{
    answer_question(call, false, 0);
    return Outcome::Continue;
}

void HeadlessSession::answer_question(const Call& call, bool confirm, long long value)
{
    auto const* question = m_platform.open_question();
    if (!question) {
        error(call.line, "no question is open");
        return;
    }
    int const id = question->id;
    m_platform.close_question(id);
    m_app.post(QuestionAnswer { id, confirm, static_cast<double>(value) });
    run_frames(1);
}

HeadlessSession::Outcome HeadlessSession::dismiss(const Call& call)
{
    if (!m_platform.dismiss())
        error(call.line, "no message box is open");
    return Outcome::Continue;
}

// The open message box or question first, as the page's Back closes the dialog on top; then
// what the screen does, told by a line before the tap it makes, if any.
HeadlessSession::Outcome HeadlessSession::back(const Call& call)
{
    if (m_platform.dismiss()) {
        m_out << "back dismiss\n";
        return Outcome::Continue;
    }
    if (m_platform.open_question()) {
        m_out << "back cancel\n";
        answer_question(call, false, 0);
        return Outcome::Continue;
    }
    BackAction const action = back_action(m_app.runtime().draw_list(), m_app.save_file().unstored());
    switch (action.kind) {
    case BackAction::Kind::Press:
        m_out << "back tap " << number_text(action.at.x) << ' ' << number_text(action.at.y) << '\n';
        m_app.post(TapEvent { action.at });
        frame();
        break;
    case BackAction::Kind::LeaveApp:
        m_out << "back leave\n";
        break;
    case BackAction::Kind::Ask:
        m_out << "back ask " << quoted(action.question) << (action.unsaved ? " download" : "") << '\n';
        break;
    }
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::deliver(const Call& call)
{
    auto delivered = m_platform.take_earliest_notification();
    if (!delivered) {
        error(call.line, "no notification is pending");
        return Outcome::Continue;
    }
    m_app.post(NotificationDelivered { delivered->id });
    run_frames(1);
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::clock(const Call& call)
{
    auto const& words = call.arguments;
    if (words[0] == "set" && words.size() == 2) {
        auto at = parse_time(words[1]);
        if (!at)
            error(call.line, "clock set takes a time as \"YYYY-MM-DD HH:MM:SS\"");
        else if (!m_platform.set_clock(*at))
            error(call.line, "the clock stays within the years 1 to 9999");
    } else if (words.size() == 1 && (words[0].starts_with('+') || words[0].starts_with('-'))) {
        auto seconds = read_real(words[0]);
        if (!seconds || std::fabs(*seconds) > max_clock_move)
            error(call.line, "clock takes +S or -S, a number of seconds");
        else if (!m_platform.move_clock(static_cast<std::int64_t>(std::llround(*seconds * 1e6))))
            error(call.line, "the clock stays within the years 1 to 9999");
    } else {
        error(call.line, "clock takes +S, -S or set \"YYYY-MM-DD HH:MM:SS\"");
    }
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::fb(const Call& call)
{
    if (auto status = parse_login_status(call.arguments[0]))
        m_platform.set_login_status(*status);
    else
        error(call.line, "fb takes authorised, idle, failed, denied or pending");
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::ad(const Call& call)
{
    if (call.arguments[0] == "ready")
        m_platform.set_interstitial_ready();
    else
        error(call.line, "ad takes ready");
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::screen(const Call&)
{
    print_screen();
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::targets(const Call&)
{
    print_targets();
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::state(const Call&)
{
    print_state();
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::start_afresh(const Call& call)
{
    if (auto kept = m_app.save_file().start_afresh(m_platform.platform().clock.now()); kept.is_error())
        error(call.line, kept.error().message);
    return Outcome::Continue;
}

HeadlessSession::Outcome HeadlessSession::quit(const Call&) { return Outcome::Quit; }

void HeadlessSession::print_screen() { m_out << screen_text(m_app.runtime().draw_list()); }

void HeadlessSession::print_targets() { m_out << targets_text(m_app.runtime().draw_list()); }

void HeadlessSession::print_state() { m_out << state_text(m_app.state()); }

std::vector<CommandLineOption> driver_options(DriverSettings& settings)
{
    auto const read_start = [&settings](std::string_view value) -> OptionFault {
        auto at = parse_time(value);
        if (!at || !clock_holds(*at))
            return "--start takes \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999";
        settings.platform.start = *at;
        return std::nullopt;
    };
    auto const read_seed = [&settings](std::string_view value) -> OptionFault {
        auto seed = read_whole<std::uint64_t>(value);
        if (!seed)
            return "--seed takes a whole number";
        settings.platform.seed = *seed;
        return std::nullopt;
    };
    return {
        { .name = "--headless", .description = "run without a window, reading the driver's commands", .apply = [](std::string_view) {
             return OptionFault {};
         } },
        folder_option("--data-dir", "keep the record in DIR instead of the user's data folder", settings.data_dir),
        { .name = "--start",
            .value = "\"YYYY-MM-DD HH:MM:SS\"",
            .description = "start the clock at this local time instead of now",
            .apply = read_start },
        { .name = "--ios",
            .description = "report the system as iOS, as an iPhone would, instead of another",
            .apply = [&settings](std::string_view) {
                settings.platform.system = OperatingSystem::iOS;
                return OptionFault {};
            } },
        { .name = "--seed", .value = "N", .description = "seed the random picks, so that a run repeats", .apply = read_seed },
        { .name = "--script",
            .value = "FILE",
            .description = "read the commands from FILE instead of the standard input",
            .apply = [&settings](std::string_view value) {
                settings.script = value;
                return OptionFault {};
            } },
    };
}

std::string driver_synopsis(std::span<const CommandLineOption> table)
{
    // --headless is what makes this way of starting, not a choice within it.
    std::vector<CommandLineOption> choices;
    std::copy_if(table.begin(), table.end(), std::back_inserter(choices), [](auto const& o) { return o.name != "--headless"; });
    return "--headless " + option_synopsis(choices);
}

namespace {

// The driver's own options, then those a build adds.
std::vector<CommandLineOption> driver_options(DriverSettings& settings, const DriverHooks& hooks)
{
    auto table = driver_options(settings);
    table.insert(table.end(), hooks.options.begin(), hooks.options.end());
    return table;
}

}

std::vector<CommandLineOption> driver_options(const DriverHooks& hooks)
{
    static DriverSettings described;
    return driver_options(described, hooks);
}

int run_headless_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err, const DriverHooks& hooks)
{
    DriverSettings settings;
    settings.platform.start = SystemClock().now();
    settings.platform.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    settings.data_dir = default_data_dir();
    auto const table = driver_options(settings, hooks);
    if (auto fault = parse_command_line(table, std::span(argv, static_cast<size_t>(argc)))) {
        err << "korvane: " << *fault << '\n' << "usage: " << program << ' ' << driver_synopsis(table) << '\n';
        return 2;
    }
    auto& options = settings.platform;
    std::string const& data_dir = settings.data_dir;
    std::string const& script = settings.script;

    int script_fd = STDIN_FILENO;
    if (!script.empty()) {
        std::error_code ignored;
        if (std::filesystem::is_directory(script, ignored)) {
            err << "korvane: --script takes a file, and " << script << " is a folder\n";
            return 2;
        }
        script_fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
        if (script_fd < 0) {
            err << "korvane: cannot read script " << script << '\n';
            return 2;
        }
    }
    struct ClosedAtEnd {
        int fd;
        ~ClosedAtEnd()
        {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } const script_closed { script_fd };

    if (auto made = make_folders(data_dir); made.is_error()) {
        err << "korvane: " << made.error().message << '\n';
        return 1;
    }
    options.data_dir = data_dir;
    options.err = &err;
    EndSignals const signals;
    // One app per data folder: a second one stops here and touches no file.
    HeadlessSession session(out, options);
    if (auto const& claim = session.platform().folder_claim(); !session.platform().folder_held()) {
        out << "error: " << (claim.is_error() ? "cannot claim the data folder: " + claim.error().message : already_running(data_dir)) << '\n';
        out.flush();
        return 1;
    }
    session.stop_when([] { return EndSignals::received() != 0; });
    // Changes that never reached the save file outlive the app in a rescue file.
    auto finish = [&](int status) {
        auto& save_file = session.app().save_file();
        save_file.retry();
        out.flush();
        auto& rescues = session.platform().rescues();
        rescues.finish(SaveFile::default_name, save_file.unstored_text(), save_file.unreadable() ? Rescued::Unreadable : Rescued::Unstored);
        return rescues.exit_status(status);
    };
    ScriptLines lines(script_fd);
    std::string line;
    while (lines.next(line)) {
        if (session.execute(line) == HeadlessSession::Outcome::Quit)
            break;
        out.flush();
    }
    if (int const signal = EndSignals::received())
        return finish(end_status(signal));
    if (lines.failed() && !script.empty()) {
        out << "error: cannot read script " << script << '\n';
        out.flush();
        return finish(1);
    }
    int const status = hooks.at_end ? hooks.at_end(session) : 0;
    out.flush();
    return finish(status);
}

}

#include "backends/headless/session.h"

#include "app/runtime/number_text.h"
#include "backends/headless/text_format.h"
#include "backends/posix/data_folder.h"
#include "backends/posix/rescue.h"
#include "backends/posix/system_clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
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
    m_app.start();
}

void HeadlessSession::frame()
{
    m_platform.advance_frame();
    m_app.run_frame();
}

void HeadlessSession::run_frames(long long n)
{
    for (long long i = 0; i < n && !m_platform.modal_open(); ++i)
        frame();
}

void HeadlessSession::error(std::string_view line, std::string_view reason)
{
    m_out << "error: " << reason << ": \"" << line << "\"\n";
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
    auto const& command = words[0];
    size_t const arguments = words.size() - 1;

    auto expect = [&](size_t low, size_t high) {
        if (arguments < low || arguments > high) {
            error(line, command + " takes " + (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)) + " argument" + (high == 1 ? "" : "s"));
            return false;
        }
        return true;
    };

    if (command == "frames") {
        if (!expect(0, 1))
            return Outcome::Continue;
        long long n = 1;
        if (arguments == 1) {
            auto parsed = read_whole<long long>(words[1], 0, max_frames);
            if (!parsed) {
                error(line, "frames takes a whole number from 0 to " + std::to_string(max_frames));
                return Outcome::Continue;
            }
            n = *parsed;
        }
        run_frames(n);
    } else if (command == "tap") {
        if (!expect(2, 2))
            return Outcome::Continue;
        auto x = read_real(words[1]);
        auto y = read_real(words[2]);
        if (!x || !y) {
            error(line, "tap takes two numbers, X and Y");
            return Outcome::Continue;
        }
        if (m_platform.modal_open())
            return Outcome::Continue;
        m_app.post(TapEvent { { *x, *y } });
        frame();
    } else if (command == "answer" || command == "cancel") {
        bool const confirm = command == "answer";
        if (!expect(confirm ? 1 : 0, confirm ? 1 : 0))
            return Outcome::Continue;
        long long value = 0;
        if (confirm) {
            auto parsed = read_whole<long long>(words[1], -max_answer, max_answer);
            if (!parsed) {
                error(line, "answer takes a whole number");
                return Outcome::Continue;
            }
            value = *parsed;
        }
        auto const* question = m_platform.open_question();
        if (!question) {
            error(line, "no question is open");
            return Outcome::Continue;
        }
        int const id = question->id;
        m_platform.close_question(id);
        m_app.post(QuestionAnswer { id, confirm, static_cast<double>(value) });
        run_frames(1);
    } else if (command == "dismiss") {
        if (!expect(0, 0))
            return Outcome::Continue;
        if (!m_platform.dismiss())
            error(line, "no message box is open");
    } else if (command == "deliver") {
        if (!expect(0, 0))
            return Outcome::Continue;
        auto delivered = m_platform.take_earliest_notification();
        if (!delivered) {
            error(line, "no notification is pending");
            return Outcome::Continue;
        }
        m_app.post(NotificationDelivered { delivered->id });
        run_frames(1);
    } else if (command == "clock") {
        if (!expect(1, 2))
            return Outcome::Continue;
        if (words[1] == "set" && arguments == 2) {
            auto at = parse_time(words[2]);
            if (!at) {
                error(line, "clock set takes a time as \"YYYY-MM-DD HH:MM:SS\"");
                return Outcome::Continue;
            }
            if (!m_platform.set_clock(*at))
                error(line, "the clock stays within the years 1 to 9999");
        } else if (arguments == 1 && (words[1].starts_with('+') || words[1].starts_with('-'))) {
            auto seconds = read_real(words[1]);
            if (!seconds || std::fabs(*seconds) > max_clock_move) {
                error(line, "clock takes +S or -S, a number of seconds");
                return Outcome::Continue;
            }
            if (!m_platform.move_clock(static_cast<std::int64_t>(std::llround(*seconds * 1e6))))
                error(line, "the clock stays within the years 1 to 9999");
        } else {
            error(line, "clock takes +S, -S or set \"YYYY-MM-DD HH:MM:SS\"");
        }
    } else if (command == "fb") {
        if (!expect(1, 1))
            return Outcome::Continue;
        auto status = parse_login_status(words[1]);
        if (!status) {
            error(line, "fb takes authorised, idle, failed, denied or pending");
            return Outcome::Continue;
        }
        m_platform.set_login_status(*status);
    } else if (command == "ad") {
        if (!expect(1, 1))
            return Outcome::Continue;
        if (words[1] != "ready") {
            error(line, "ad takes ready");
            return Outcome::Continue;
        }
        m_platform.set_interstitial_ready();
    } else if (command == "screen") {
        if (expect(0, 0))
            print_screen();
    } else if (command == "state") {
        if (expect(0, 0))
            print_state();
    } else if (command == "start-afresh") {
        if (expect(0, 0))
            start_afresh(line);
    } else if (command == "quit") {
        if (expect(0, 0))
            return Outcome::Quit;
    } else {
        error(line, "unknown command");
    }
    return Outcome::Continue;
}

void HeadlessSession::print_screen() { m_out << screen_text(m_app.runtime().draw_list()); }

void HeadlessSession::print_state() { m_out << state_text(m_app.state()); }

void HeadlessSession::start_afresh(std::string_view line)
{
    if (auto kept = m_app.save_file().start_afresh(m_platform.now()); kept.is_error())
        error(line, kept.error().message);
}

std::string headless_synopsis(std::string_view program)
{
    return std::string(program) + " --headless [--data-dir DIR] [--start \"YYYY-MM-DD HH:MM:SS\"] [--ios] [--seed N] [--script FILE]";
}

int run_headless_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err, const DriverHooks& hooks)
{
    HeadlessPlatform::Options options;
    options.start = SystemClock().now();
    options.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string data_dir = default_data_dir();
    std::string script;

    auto bad = [&](std::string_view reason) {
        err << "korvane: " << reason << '\n' << "usage: " << headless_synopsis(program) << '\n';
        return 2;
    };
    for (int i = 0; i < argc; ++i) {
        std::string_view const option = argv[i];
        bool const has_value = i + 1 < argc;
        if (option == "--headless") {
            continue;
        } else if (option == "--ios") {
            options.system = OperatingSystem::iOS;
        } else if (option == "--data-dir" || option == "--start" || option == "--seed" || option == "--script") {
            if (!has_value)
                return bad(std::string(option) + " needs a value");
            std::string_view const value = argv[++i];
            if (option == "--data-dir") {
                if (value.empty())
                    return bad("--data-dir needs a folder");
                data_dir = value;
            } else if (option == "--start") {
                auto at = parse_time(value);
                if (!at || !clock_holds(*at))
                    return bad("--start takes \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999");
                options.start = *at;
            } else if (option == "--seed") {
                auto seed = read_whole<std::uint64_t>(value);
                if (!seed)
                    return bad("--seed takes a whole number");
                options.seed = *seed;
            } else {
                script = value;
            }
        } else if (int taken = hooks.extra_option ? hooks.extra_option(argc, argv, i) : 0; taken > 0) {
            i += taken - 1;
        } else if (taken < 0) {
            return bad("bad value for " + std::string(option));
        } else {
            return bad("unknown option " + std::string(option));
        }
    }

    std::ifstream script_file;
    if (!script.empty()) {
        std::error_code ignored;
        if (std::filesystem::is_directory(script, ignored)) {
            err << "korvane: --script takes a file, and " << script << " is a folder\n";
            return 2;
        }
        script_file.open(script);
        if (!script_file) {
            err << "korvane: cannot read script " << script << '\n';
            return 2;
        }
    }
    std::istream& in = script.empty() ? std::cin : script_file;

    if (auto made = make_folders(data_dir); made.is_error()) {
        err << "korvane: " << made.error().message << '\n';
        return 1;
    }
    options.data_dir = data_dir;
    // One app per data folder: a second one stops here and touches no file.
    PosixFileStore folder(data_dir);
    auto claim = folder.claim();
    if (claim.is_error() || claim.value() == FolderClaim::InUse) {
        out << "error: " << (claim.is_error() ? "cannot claim the data folder: " + claim.error().message : already_running(data_dir)) << '\n';
        out.flush();
        return 1;
    }

    HeadlessSession session(out, options);
    // Changes that never reached the save file outlive the app in a rescue file.
    auto finish = [&](int status) {
        session.app().save_file().retry();
        out.flush();
        int const rescued = rescue_unstored(data_dir, SaveFile::default_name, session.app().save_file().unstored_text(), err);
        return status != 0 ? status : rescued;
    };
    std::string line;
    while (std::getline(in, line)) {
        if (session.execute(line) == HeadlessSession::Outcome::Quit)
            break;
        out.flush();
    }
    if (in.bad() && !script.empty()) {
        out << "error: cannot read script " << script << '\n';
        out.flush();
        return finish(1);
    }
    int const status = hooks.at_end ? hooks.at_end(session) : 0;
    out.flush();
    return finish(status);
}

}

#pragma once

#include "app/app.h"
#include "backends/headless/headless_platform.h"
#include "backends/text_forms/command_line.h"

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The app on the headless platform, driven by the driver's commands. Tests use
// it in-process; the `korvane --headless` executable feeds it a script.
class HeadlessSession {
public:
    // Starts the app once the platform holds the data folder; without it, nothing runs.
    HeadlessSession(std::ostream& out, HeadlessPlatform::Options);

    enum class Outcome { Continue, Quit };
    // Runs one command line; a bad one prints "error: ..." and changes nothing.
    Outcome execute(std::string_view line);

    // Runs n frames of the app (none while a modal message box is open), fewer
    // once `stop` (given to stop_when) says so.
    void run_frames(long long n);
    void stop_when(std::function<bool()> stop) { m_stop = std::move(stop); }

    App& app() { return m_app; }
    HeadlessPlatform& platform() { return m_platform; }

    void print_screen();
    void print_targets();
    void print_state();

private:
    // One command line: the line as it came, for errors, and the words after the command's name.
    struct Call {
        std::string_view line;
        std::span<const std::string> arguments;
    };
    struct Command;
    static std::span<const Command> commands();

    Outcome frames(const Call&);
    Outcome tap(const Call&);
    Outcome answer(const Call&);
    Outcome cancel(const Call&);
    Outcome dismiss(const Call&);
    // What the system's Back does on the page, for the screen shown.
    Outcome back(const Call&);
    Outcome deliver(const Call&);
    Outcome clock(const Call&);
    Outcome fb(const Call&);
    Outcome ad(const Call&);
    Outcome screen(const Call&);
    Outcome targets(const Call&);
    Outcome state(const Call&);
    // Sets an unreadable save file aside under a dated name and starts a new one.
    Outcome start_afresh(const Call&);
    Outcome quit(const Call&);

    void answer_question(const Call&, bool confirm, long long value);
    void frame();
    void error(std::string_view line, std::string_view reason);

    std::ostream& m_out;
    HeadlessPlatform m_platform;
    App m_app;
    std::function<bool()> m_stop;
};

// `korvane --headless [options]`: the arguments without the program's name.
// `options` are further options beside the driver's own; `at_end` runs after the last command.
struct DriverHooks {
    std::vector<CommandLineOption> options;
    std::function<int(HeadlessSession&)> at_end;
};
// `program` is the program's name as the user started it, for the usage line.
int run_headless_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err, const DriverHooks& = {});

// What the driver's own options set.
struct DriverSettings {
    HeadlessPlatform::Options platform;
    std::string data_dir;
    std::string script;
};
std::vector<CommandLineOption> driver_options(DriverSettings&);
// The driver's options and the hooks' after them, as --help and the manual describe them; they set nothing that is read.
std::vector<CommandLineOption> driver_options(const DriverHooks&);
// "--headless [--data-dir DIR] ...": the usage of a driver's table.
std::string driver_synopsis(std::span<const CommandLineOption> table);

}

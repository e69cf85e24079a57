#pragma once

#include "app/app.h"
#include "backends/headless/headless_platform.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace korvane {

// The app on the headless platform, driven by the driver's commands. Tests use
// it in-process; the `korvane --headless` executable feeds it a script.
class HeadlessSession {
public:
    HeadlessSession(std::ostream& out, HeadlessPlatform::Options);

    enum class Outcome { Continue, Quit };
    // Runs one command line; a bad one prints "error: ..." and changes nothing.
    Outcome execute(std::string_view line);

    // Runs n frames of the app (none while a modal message box is open).
    void run_frames(long long n);

    App& app() { return m_app; }
    HeadlessPlatform& platform() { return m_platform; }

    void print_screen();
    void print_state();
    // Sets an unreadable save file aside under a dated name and starts a new one.
    void start_afresh(std::string_view line);

private:
    void frame();
    void error(std::string_view line, std::string_view reason);

    std::ostream& m_out;
    HeadlessPlatform m_platform;
    App m_app;
};

// `korvane --headless [options]`: the arguments without the program's name.
// `extra_option` may claim further options (it returns how many arguments it
// took, 0 when the option is not its own); `at_end` runs after the last command.
struct DriverHooks {
    std::function<int(int argc, char** argv, int index)> extra_option;
    std::function<int(HeadlessSession&)> at_end;
};
// `program` is the program's name as the user started it, for the usage line.
int run_headless_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err, const DriverHooks& = {});
// "PROGRAM --headless [options]": the driver's options, on one line.
std::string headless_synopsis(std::string_view program);

}

/*
 * Chooses from the arguments which way the program runs: help, version, reminder deliverer,
 * headless driver or window. The first match wins, and the chosen runner gets the arguments
 * without the program's name and supplies the exit status. Builds without KORVANE_DESKTOP have no
 * window and ask for --headless.
 */
#include "backends/headless/deliverer_driver.h"
#include "backends/headless/session.h"
#include "backends/program_options.h"

#ifdef KORVANE_DESKTOP
#include "backends/headless_screenshot.h"
#include "backends/window_module.h"
#endif

#include <chrono>
#include <iostream>
#include <string_view>

namespace {

// Looks for the whole argument at any position after the program's name, before real option
// parsing takes place.
bool given(int argc, char** argv, std::string_view option)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == option)
            return true;
    }
    return false;
}

}

int main(int argc, char** argv)
{
    // Taken before anything else, so that the time handed to the window covers the whole start.
    auto const started = std::chrono::steady_clock::now();
    // Messages name the program as the user started it, so that the commands they show work from there.
    std::string_view const program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "korvane";
    if (given(argc, argv, "--help") || given(argc, argv, "-h")) {
        std::cout << korvane::help_text(program, korvane::program_options());
        return 0;
    }
    if (given(argc, argv, "--version")) {
        std::cout << "korvane " << KORVANE_VERSION << '\n';
        return 0;
    }
    bool const headless = given(argc, argv, "--headless");
    // Must come before the plain headless case, which would otherwise take these arguments.
    if (headless && given(argc, argv, "--deliver-reminders"))
        return korvane::run_deliverer_driver(program, argc - 1, argv + 1, std::cout, std::cerr);
#ifdef KORVANE_DESKTOP
    if (headless) {
        // Named, not temporary, because its hooks point back to it throughout the run.
        korvane::HeadlessScreenshot screenshot;
        return korvane::run_headless_driver(program, argc - 1, argv + 1, std::cout, std::cerr, screenshot.hooks());
    }
    // Only a window maps SDL2 and the libraries it brings.
    std::string error;
    auto const module = korvane::WindowModule::open(error);
    if (!module) {
        std::cerr << "korvane: the window's part cannot be opened (" << error << "); run it headless: " << program
                  << " --headless [--script FILE]\n";
        return 1;
    }
    return module->run_window(program, argc - 1, argv + 1, started);
#else
    (void)started;
    if (!headless) {
        std::cerr << "korvane: this build has no window (it was built without SDL2); run it headless: " << program
                  << " --headless [--script FILE]\n";
        return 1;
    }
    return korvane::run_headless_driver(program, argc - 1, argv + 1, std::cout, std::cerr);
#endif
}

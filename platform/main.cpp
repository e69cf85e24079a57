/*
 * Starts the app headless or in a window. Without KORVANE_DESKTOP there is no window, so a start
 * without --headless prints a hint and returns 1. Both runners get the arguments without the
 * program's name.
 */
#include "platform/headless/session.h"

#ifdef KORVANE_DESKTOP
#include "platform/headless_screenshot.h"
#include "platform/desktop/window.h"
#endif

#include <chrono>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    // Read before anything else, so that the time handed to the window includes the argument scan.
    auto const started = std::chrono::steady_clock::now();
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        headless = headless || std::string_view(argv[i]) == "--headless";
#ifdef KORVANE_DESKTOP
    if (headless) {
        korvane::HeadlessScreenshot screenshot;
        return korvane::run_headless_driver(argc - 1, argv + 1, std::cout, std::cerr, screenshot.hooks());
    }
    return korvane::run_window(argc - 1, argv + 1, started);
#else
    (void)started;
    if (!headless) {
        std::cerr << "korvane: this build has no window (it was built without SDL2); run it headless: korvane --headless [--script FILE]\n";
        return 1;
    }
    return korvane::run_headless_driver(argc - 1, argv + 1, std::cout, std::cerr);
#endif
}

#pragma once

#include "backends/headless/session.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The window's part of the program, in a module of its own (korvane-window.so) that the
// executable opens only when a window or a screenshot is asked for: SDL2, its image and font
// libraries and the fifty libraries they bring are mapped by nothing else, so the headless
// driver, --version and any other mode without a window start without them.
class WindowModule {
public:
    // Opens the module beside the executable, or where it is installed; the error says why not.
    static std::optional<WindowModule> open(std::string& error);

    int run_window(std::string_view program, int argc, char** argv, std::chrono::steady_clock::time_point started) const;
    // The last frame drawn into a PNG, drawn as the window draws it (see headless_screenshot.h).
    int screenshot(HeadlessSession&, const std::string& file, const std::string& assets) const;

    // What the module gives, each as a plain function: the names the executable looks up.
    using RunWindow = int(const char* program, int argc, char** argv, long long started_ns);
    using Screenshot = int(HeadlessSession* session, const std::string* file, const std::string* assets);

private:
    RunWindow* m_run_window { nullptr };
    Screenshot* m_screenshot { nullptr };
};

}

#pragma once

#include "backends/headless/session.h"
#include "support/temp_folder.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace korvane::testing {

// The app on the headless platform in a folder of its own, driven by the
// driver's commands, with the save file at hand.
class TestApp {
public:
    struct Options {
        std::string start = "2026-03-07 09:30:00";
        OperatingSystem system = OperatingSystem::Other;
        std::uint64_t seed = 1;
        // Written as savedata.ini before the app starts.
        std::optional<std::string> save_file;
        // Shapes the data folder before the app starts, after save_file is written.
        std::function<void(const TempFolder&)> prepare;
    };
    TestApp();
    explicit TestApp(Options);

    // Runs the commands, one a line, and returns what they printed.
    std::string run(std::string_view script);
    // Everything printed since the app started (or since the last relaunch).
    std::string output() const { return m_out.str(); }
    // The draw list of the last frame, as `screen` prints it.
    std::string screen();

    // Ends the app and starts it again on the same folder, as a new launch does.
    void relaunch();

    HeadlessSession& session() { return *m_session; }
    App& app() { return m_session->app(); }
    AppState& state() { return app().state(); }
    Runtime& runtime() { return app().runtime(); }
    HeadlessPlatform& platform() { return m_session->platform(); }

    const TempFolder& folder() const { return m_folder; }
    std::string save_path() const { return m_folder.file("savedata.ini"); }
    bool save_exists() const;
    // A value as stored in the file on disk, parsed afresh; nothing when missing.
    std::optional<std::string> stored(const char* section, const char* key) const;

private:
    Options m_options;
    TempFolder m_folder;
    std::ostringstream m_out;
    std::unique_ptr<HeadlessSession> m_session;
};

// Runs the real `korvane` executable on a script; returns its standard output.
struct ProcessResult {
    int status { 0 };
    std::string out;
    std::string err;
};
ProcessResult run_korvane(const std::string& arguments, const std::string& script);

// The lines of `text` that start with any of the prefixes, in their order.
std::string lines_starting(const std::string& text, std::initializer_list<std::string_view> prefixes);
inline std::string lines_starting(const std::string& text, std::string_view prefix) { return lines_starting(text, { prefix }); }

}

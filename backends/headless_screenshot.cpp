/*
 * Adds two options to the headless driver and, once the script has ended, hands the session to the
 * window module to be drawn into a file. The parsed values land in this object's members, which
 * the closing hook reads.
 */
#include "backends/headless_screenshot.h"

#include "backends/window_module.h"

#include <iostream>

namespace korvane {

DriverHooks HeadlessScreenshot::hooks()
{
    auto const file_option = [](std::string_view name, std::string_view value, std::string_view description, std::string& into) {
        std::string fault = "bad value for " + std::string(name);
        return CommandLineOption { .name = name,
            .value = value,
            .description = description,
            .apply = [fault, &into](std::string_view given) -> OptionFault {
                if (given.empty())
                    return fault;
                into = given;
                return std::nullopt;
            },
            .when_missing = fault };
    };
    DriverHooks hooks;
    hooks.options = { file_option("--screenshot", "FILE", "after the last command, draw the screen into the PNG file FILE", m_file),
        file_option("--assets", "DIR", "draw the screenshot with the art in DIR instead of the installed art", m_assets) };
    // Captures this, so the object must outlive the hooks.
    hooks.at_end = [this](HeadlessSession& session) { return render(session); };
    return hooks;
}

int HeadlessScreenshot::render(HeadlessSession& session)
{
    // An empty name means the option was not given, as the parser refuses empty values.
    if (m_file.empty())
        return 0;
    std::string error;
    auto const module = WindowModule::open(error);
    if (!module) {
        std::cerr << "korvane: no screenshot: the window's part cannot be opened: " << error << '\n';
        return 1;
    }
    return module->screenshot(session, m_file, m_assets);
}

}

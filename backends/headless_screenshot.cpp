/*
 * Adds two command-line options to the headless driver and, when the session ends, draws its last
 * state into a PNG. hooks() hands the driver the options and an end callback; the option parsers
 * fill m_file and m_assets, which render() reads afterwards. The callbacks hold references into
 * the object, so it must stay in place until the driver has returned.
 */
#include "backends/headless_screenshot.h"

#include "backends/desktop/overlays.h"
#include "backends/desktop/software_canvas.h"

#include <iostream>

namespace korvane {

DriverHooks HeadlessScreenshot::hooks()
{
    auto const file_option = [](std::string_view name, std::string& into) {
        // Built once per option and copied into the parser, because this local is gone by the time
        // the driver parses arguments.
        std::string fault = "bad value for " + std::string(name);
        return CommandLineOption { name, CommandLineOption::Takes::Value,
            [fault, &into](std::string_view value) -> OptionFault {
                // An empty value is refused, which leaves an empty m_file free to mean that no
                // screenshot was asked for.
                if (value.empty())
                    return fault;
                into = value;
                return std::nullopt;
            },
            fault };
    };
    DriverHooks hooks;
    hooks.options = { file_option("--screenshot", m_file), file_option("--assets", m_assets) };
    hooks.at_end = [this](HeadlessSession& session) { return render(session); };
    return hooks;
}

int HeadlessScreenshot::render(HeadlessSession& session)
{
    if (m_file.empty())
        return 0;
    auto canvas = SoftwareCanvas::create(find_assets_folder(m_assets));
    if (canvas.is_error()) {
        std::cerr << "korvane: " << canvas.error().message << '\n';
        return 1;
    }
    // The question and the message boxes still open show as the window would show them.
    Overlays overlays;
    if (auto const* question = session.platform().open_question())
        overlays.push_question(question->id, question->prompt, question->preset);
    for (auto const& message : session.platform().dialogs().open_messages())
        overlays.push_message(message.kind, message.text);
    canvas.value()->render(session.app().runtime().draw_list(), session.platform().ads().banner_added(), &overlays);
    if (auto saved = canvas.value()->save_png(m_file); saved.is_error()) {
        std::cerr << "korvane: " << saved.error().message << '\n';
        return 1;
    }
    return 0;
}

}

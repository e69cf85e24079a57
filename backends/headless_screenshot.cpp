#include "backends/headless_screenshot.h"

#include "backends/desktop/overlays.h"
#include "backends/desktop/software_canvas.h"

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

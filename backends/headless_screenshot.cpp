#include "backends/headless_screenshot.h"

#include "backends/desktop/overlays.h"
#include "backends/desktop/software_canvas.h"

#include <iostream>

namespace korvane {

DriverHooks HeadlessScreenshot::hooks()
{
    DriverHooks hooks;
    hooks.extra_option = [this](int argc, char** argv, int index) { return claim(argc, argv, index); };
    hooks.at_end = [this](HeadlessSession& session) { return render(session); };
    return hooks;
}

int HeadlessScreenshot::claim(int argc, char** argv, int index)
{
    std::string_view const option = argv[index];
    if (option != "--screenshot" && option != "--assets")
        return 0;
    if (index + 1 >= argc || std::string_view(argv[index + 1]).empty())
        return -1;
    (option == "--screenshot" ? m_file : m_assets) = argv[index + 1];
    return 2;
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

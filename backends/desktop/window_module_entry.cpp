// What the window module gives the executable that opens it (backends/window_module.h, whose
// function types these match).
#include "backends/desktop/overlays.h"
#include "backends/desktop/software_canvas.h"
#include "backends/desktop/window.h"
#include "backends/headless/session.h"

#include <iostream>

using namespace korvane;

extern "C" {

__attribute__((visibility("default"))) int korvane_run_window(const char* program, int argc, char** argv, long long started_ns)
{
    std::chrono::steady_clock::time_point const started { std::chrono::nanoseconds(started_ns) };
    return run_window(program, argc, argv, started);
}

__attribute__((visibility("default"))) int korvane_screenshot(HeadlessSession* session, const std::string* file, const std::string* assets)
{
    auto canvas = SoftwareCanvas::create(find_assets_folder(*assets));
    if (canvas.is_error()) {
        std::cerr << "korvane: " << canvas.error().message << '\n';
        return 1;
    }
    // The question and the message boxes still open show as the window would show them.
    Overlays overlays;
    if (auto const* question = session->platform().open_question())
        overlays.push_question(question->id, question->prompt, question->preset);
    for (auto const& message : session->platform().dialogs().open_messages())
        overlays.push_message(message.kind, message.text);
    canvas.value()->render(session->app().runtime().draw_list(), session->platform().ads().banner_added(), &overlays);
    if (auto saved = canvas.value()->save_png(*file); saved.is_error()) {
        std::cerr << "korvane: " << saved.error().message << '\n';
        return 1;
    }
    return 0;
}

}

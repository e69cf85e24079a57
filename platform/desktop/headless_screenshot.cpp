#include "platform/desktop/headless_screenshot.h"

#include "platform/desktop/overlays.h"
#include "platform/desktop/software_canvas.h"

#include <iostream>

namespace korvane {

HeadlessScreenshot::HeadlessScreenshot(std::ostream& out)
    : m_watch(out.rdbuf())
    , m_out(&m_watch)
{
}

void HeadlessScreenshot::Watch::note(char c)
{
    if (c != '\n') {
        if (m_line.size() < 16)
            m_line += c;
        return;
    }
    if (m_line == "ads banner")
        m_banner = true;
    m_line.clear();
}

HeadlessScreenshot::Watch::int_type HeadlessScreenshot::Watch::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    note(traits_type::to_char_type(c));
    return m_target->sputc(traits_type::to_char_type(c));
}

std::streamsize HeadlessScreenshot::Watch::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        note(s[i]);
    return m_target->sputn(s, n);
}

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
    // The message boxes still open show as the window would show them.
    Overlays overlays;
    for (auto const& message : session.platform().open_messages())
        overlays.push_message(message.kind, message.text);
    canvas.value()->render(session.app().runtime().draw_list(), m_watch.banner(), &overlays);
    if (auto saved = canvas.value()->save_png(m_file); saved.is_error()) {
        std::cerr << "korvane: " << saved.error().message << '\n';
        return 1;
    }
    return 0;
}

}

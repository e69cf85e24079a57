/*
 * Draws the final state of a headless run into a PNG. Text written to out() passes through Watch,
 * which picks out the lines that tell of a banner or a question. The at_end hook then calls
 * render(), which joins those notes with the dialogs the session still has open. Unless claim()
 * has stored a file name by then, render() does nothing.
 */
#include "platform/desktop/headless_screenshot.h"

#include "platform/desktop/overlays.h"
#include "platform/desktop/software_canvas.h"

#include <charconv>
#include <iostream>
#include <optional>

namespace korvane {

// m_out writes into m_watch, which forwards to the given stream's buffer, so that buffer must
// outlive this object.
HeadlessScreenshot::HeadlessScreenshot(std::ostream& out)
    : m_watch(out.rdbuf())
    , m_out(&m_watch)
{
}

namespace {

// Reads a text as the driver quotes it: "..." with \r \n \t \" \\ escapes.
std::optional<std::string> unquote(std::string_view text, size_t& at)
{
    if (at >= text.size() || text[at] != '"')
        return std::nullopt;
    std::string out;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            // Leaves the position just past the closing quote, where read_line() goes on.
            ++at;
            return out;
        }
        if (c == '\\' && ++at < text.size()) {
            c = text[at];
            c = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        out += c;
    }
    return std::nullopt;
}

}

void HeadlessScreenshot::Watch::note(char c)
{
    if (c != '\n') {
        // Limits the memory a long line can take; characters past 4096 are still forwarded but not
        // parsed.
        if (m_line.size() < 4096)
            m_line += c;
        return;
    }
    read_line();
    m_line.clear();
}

// "ads banner", and "question ID "PROMPT" PRESET".
void HeadlessScreenshot::Watch::read_line()
{
    std::string_view const line = m_line;
    if (line == "ads banner") {
        m_banner = true;
        return;
    }
    if (!line.starts_with("question "))
        return;
    // In the line: question 3 "Sets?" 4, the id starts at 9 and the quote at 11; unquote() then
    // stops at 18, the space before the preset.
    size_t at = 9;
    int id = 0;
    auto parsed = std::from_chars(line.data() + at, line.data() + line.size(), id);
    if (parsed.ec != std::errc {})
        return;
    at = static_cast<size_t>(parsed.ptr - line.data()) + 1;
    auto prompt = unquote(line, at);
    long long preset = 0;
    if (!prompt || at + 1 >= line.size()
        || std::from_chars(line.data() + at + 1, line.data() + line.size(), preset).ec != std::errc {})
        return;
    m_questions[id] = { std::move(*prompt), preset };
}

const HeadlessScreenshot::Watch::Question* HeadlessScreenshot::Watch::question(int id) const
{
    auto found = m_questions.find(id);
    return found == m_questions.end() ? nullptr : &found->second;
}

// Watch sets up no buffer of its own, so single characters arrive here and blocks in xsputn(). End
// of file carries no character and is answered with success.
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
    // The hooks hold this object's address, so it must outlive them.
    hooks.extra_option = [this](int argc, char** argv, int index) { return claim(argc, argv, index); };
    hooks.at_end = [this](HeadlessSession& session) { return render(session); };
    return hooks;
}

// Returns how many arguments were used: 2 for an option with its value, 0 for an option not
// handled here, -1 when the value is missing or empty.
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
    // The session gives only the id; prompt and preset come from the line Watch noted, and without
    // one no question is drawn.
    if (auto id = session.platform().open_question()) {
        if (auto const* question = m_watch.question(*id))
            overlays.push_question(*id, question->prompt, question->preset);
    }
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

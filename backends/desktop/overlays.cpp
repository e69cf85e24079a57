/*
 * Places the parts of each overlay and of the storage card, and turns taps, keys and typed text
 * into changes to a stack of overlays. Input goes to the top overlay alone: tap() finds a button
 * in the layout, key() picks a control, and both end in press(), which edits the entry or closes
 * the overlay and returns its answer. Layouts are not stored but worked out afresh from the
 * overlay whenever needed. press() and move_focus() use the top of the stack unchecked, so their
 * callers first make sure there is one. The passing notice lives outside the stack and runs out
 * through tick().
 */
#include "backends/desktop/overlays.h"

#include "runtime/number_text.h"
#include "backends/desktop/letterbox.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr double panel_x = 48;
constexpr double panel_w = canvas_width - 2 * panel_x;
constexpr double padding = 32;
// The canvas's width less 160: 48 outside the panel and 32 inside it, on both sides.
constexpr double inner_w = panel_w - 2 * padding;
constexpr double button_h = 72;
constexpr double gap = 12;
constexpr std::size_t max_entry = 64; // bytes: room for any whole number in any script, with blanks around it

constexpr std::string_view login_text = "Korvane would like to post to your Facebook timeline.\r\n\r\n"
                                        "Permissions asked: ";
constexpr std::string_view login_note = "\r\n\r\nThis is a stand-in: nothing leaves this computer.";

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest front of `text` that fits in `room` bytes and ends between characters.
std::string_view fitting(std::string_view text, std::size_t room)
{
    // Besides being the quick way out, this makes sure that text[room] below is inside the text.
    if (text.size() <= room)
        return text;
    // Steps back while the cut would fall inside a character. With room for 2 bytes, the
    // three-byte sign U+2212 does not fit, so room goes from 2 to 0 and nothing is taken.
    while (room > 0 && continues_character(text[room]))
        --room;
    return text.substr(0, room);
}

bool is_sign(std::string_view entry)
{
    // The last form is U+2212, three bytes long, which press() relies on when it takes a sign off.
    // An empty entry has no sign.
    return entry.starts_with('-') || entry.starts_with('+') || entry.starts_with("\u2212");
}

// Which buttons an overlay has, and in what order, does not hang on how wide its text is.
class NoMeasure final : public TextMeasure {
public:
    double text_width(int, std::string_view) const override { return 0; }
    double line_height(int) const override { return 1; }
};

// Places the panel of the given height around the middle of the controls.
Rect centred_panel(double height)
{
    // A panel 400 high asks for a top of 280, which puts its middle at 480. The inner max keeps
    // the upper bound from falling below 16 for a very tall panel, as std::clamp needs its bounds
    // in order; such a panel starts at 16 and runs on downwards.
    double const top = std::clamp(480 - height / 2, 16.0, std::max(16.0, canvas_height - 16 - height));
    return { panel_x, top, panel_w, height };
}

// Fills each line with as many words as fit. An empty paragraph still gives one empty line, which
// keeps the blank lines of a text.
void append_line(std::vector<std::string>& lines, std::string_view paragraph, int font, double width, const TextMeasure& measure)
{
    if (paragraph.empty()) {
        lines.emplace_back();
        return;
    }
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t const space = paragraph.find(' ', i);
        std::string_view const word = paragraph.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i);
        i = space == std::string_view::npos ? paragraph.size() : space + 1;
        // An empty word means a further space in a row: it is kept inside a line, so "a  b" stays
        // as it is, while spaces at the start of a line are dropped.
        if (word.empty() && !line.empty()) {
            line += ' ';
            continue;
        }
        std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        // The width is tested only when the line already holds something, so a word wider than the
        // whole line gets a line to itself, uncut, and no empty line is put before it.
        if (!line.empty() && measure.text_width(font, candidate) > width) {
            lines.push_back(std::move(line));
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
    }
    lines.push_back(std::move(line));
}

}

std::vector<std::string> wrap_text(std::string_view text, int font, double width, const TextMeasure& measure)
{
    std::vector<std::string> lines;
    for_each_line(text, [&](int, std::string_view paragraph) { append_line(lines, paragraph, font, width, measure); });
    return lines;
}

// Adds up the panel's height first, since its top depends on it, and then places the parts from
// that top down. The order in which buttons are added is also the order in which move_focus() goes
// through them.
OverlayLayout layout_overlay(const Overlay& overlay, const TextMeasure& measure)
{
    OverlayLayout layout;
    layout.font = 3;
    double const line_h = measure.line_height(layout.font);
    switch (overlay.kind) {
    case OverlayKind::Message: {
        layout.lines = wrap_text(overlay.text, layout.font, inner_w, measure);
        double const text_h = static_cast<double>(layout.lines.size()) * line_h;
        layout.panel = centred_panel(padding + text_h + padding + button_h + padding);
        layout.text_top = layout.panel.y + padding;
        layout.buttons.push_back({ { panel_x + padding, layout.panel.bottom() - padding - button_h, inner_w, button_h }, Control::Ok, "OK", true, true });
        break;
    }
    case OverlayKind::Question: {
        layout.lines = wrap_text(overlay.text, layout.font, inner_w, measure);
        double const text_h = static_cast<double>(layout.lines.size()) * line_h;
        double const entry_h = 84;
        double const hint_h = 8 + line_h + 8;
        double const pad_h = 4 * button_h + 3 * gap;
        // Must add up the same steps that y takes below, or the last row would miss the panel's
        // bottom padding. The fixed parts come to 608; two lines of prompt and the hint's line,
        // each 30 high, make it 698.
        layout.panel = centred_panel(padding + text_h + 24 + entry_h + hint_h + pad_h + 24 + button_h + padding);
        layout.text_top = layout.panel.y + padding;
        double y = layout.text_top + text_h + 24;
        double const left = panel_x + padding;
        layout.entry = Rect { left, y, inner_w, entry_h };
        y += entry_h;
        layout.hint_row = Rect { left, y + 8, inner_w, line_h };
        // The same reading that press() does for OK, so the hint, the look of the OK button and
        // what OK accepts agree.
        TypedWhole const typed = read_typed_whole(overlay.entry);
        layout.hint = typed_whole_message(typed);
        layout.hint_warns = typed.refused();
        y += hint_h;
        // Paired by index with the labels below, in rows of three.
        static constexpr Control keys[12] = { Control::Digit1, Control::Digit2, Control::Digit3, Control::Digit4, Control::Digit5,
            Control::Digit6, Control::Digit7, Control::Digit8, Control::Digit9, Control::Sign, Control::Digit0, Control::Backspace };
        static constexpr std::string_view labels[12] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB1", "0", "Del" };
        double const key_w = (inner_w - 2 * gap) / 3;
        for (int i = 0; i < 12; ++i) {
            // Column is i % 3 and row is i / 3: index 10, the "0" key, lands in column 1 of row 3,
            // 3 * (72 + 12) = 252 below the pad's top.
            Rect const rect { left + (i % 3) * (key_w + gap), y + (i / 3) * (button_h + gap), key_w, button_h };
            layout.buttons.push_back({ rect, keys[i], labels[i] });
        }
        y += pad_h + 24;
        // Two equal buttons with 16 between them fill the inner width.
        double const half = (inner_w - 16) / 2;
        layout.buttons.push_back({ { left, y, half, button_h }, Control::Cancel, "Cancel" });
        // While the entry is not a whole number this button is disabled, so taps and Tab pass it
        // over.
        layout.buttons.push_back({ { left + half + 16, y, half, button_h }, Control::Ok, "OK", typed.whole(), true });
        break;
    }
    case OverlayKind::Login: {
        std::string text(login_text);
        text += overlay.text;
        text += login_note;
        layout.lines = wrap_text(text, layout.font, inner_w, measure);
        double const text_h = static_cast<double>(layout.lines.size()) * line_h;
        layout.panel = centred_panel(padding + text_h + padding + button_h + padding);
        layout.text_top = layout.panel.y + padding;
        double const half = (inner_w - 16) / 2;
        double const y = layout.panel.bottom() - padding - button_h;
        layout.buttons.push_back({ { panel_x + padding, y, half, button_h }, Control::Deny, "Deny" });
        layout.buttons.push_back({ { panel_x + padding + half + 16, y, half, button_h }, Control::Allow, "Allow", true, true });
        break;
    }
    case OverlayKind::Interstitial:
        // Covers the whole canvas and uses fixed places, so its text does not move the panel or
        // the close button.
        layout.panel = { 0, 0, canvas_width, canvas_height };
        layout.lines = wrap_text("Advertisement\r\nA full-screen advert shows here on a phone.\r\n"
                                 "This stand-in loads nothing from the network.",
            layout.font, inner_w, measure);
        layout.text_top = 400;
        layout.buttons.push_back({ { canvas_width - 96, 24, 72, 72 }, Control::Close, "\xC3\x97" });
        break;
    }
    return layout;
}

StorageNoticeLayout layout_storage_notice(const StorageNotice& notice, const TextMeasure& measure)
{
    constexpr double card_x = 16;
    constexpr double card_w = canvas_width - 2 * card_x;
    constexpr double card_padding = 20;
    constexpr double text_w = card_w - 2 * card_padding;
    constexpr double card_button_h = 56;
    constexpr double card_button_w = 200;
    StorageNoticeLayout layout;
    layout.headline = wrap_text(notice.headline, layout.headline_font, text_w, measure);
    layout.note = wrap_text(notice.note, layout.note_font, text_w, measure);
    layout.text_top = card_x + card_padding;
    layout.note_top = layout.text_top + static_cast<double>(layout.headline.size()) * measure.line_height(layout.headline_font) + 6;
    double const buttons_top = layout.note_top + static_cast<double>(layout.note.size()) * measure.line_height(layout.note_font) + 14;
    layout.card = { card_x, card_x, card_w, buttons_top + card_button_h + card_padding - card_x };
    // Left to right in the keyboard's order, at the card's right; the first is the primary one.
    auto const choices = notice.choices();
    // Each button takes 200 and a gap of 12, with no gap after the last: two take 412, so the row
    // ends 20 short of the card's right edge.
    double x = layout.card.right() - card_padding - static_cast<double>(choices.size()) * (card_button_w + gap) + gap;
    for (StorageChoice choice : choices) {
        layout.buttons.push_back({ { x, buttons_top, card_button_w, card_button_h }, choice, layout.buttons.empty() });
        x += card_button_w + gap;
    }
    return layout;
}

// Needs a count of at least 1, as it divides by it and subtracts from it. Keys other than Tab go
// backwards. Among three places, Tab goes from 2 to 0 and Shift+Tab from 0 to 2; with no place
// yet, they start at the first and the last.
std::size_t next_in_round(std::optional<std::size_t> at, std::size_t count, Key key)
{
    if (key == Key::Tab)
        return at ? (*at + 1) % count : 0;
    return at && *at > 0 ? *at - 1 : count - 1;
}

// A new notice takes the place of one still showing and starts its own countdown.
void Overlays::show_notice(std::string_view text) { m_notice = Notice { std::string(text) }; }

void Overlays::tick()
{
    // Counts down before testing, so a notice with one frame left goes at this call.
    if (m_notice && --m_notice->frames_left <= 0)
        m_notice.reset();
}

void Overlays::push_message(MessageKind kind, std::string_view text)
{
    Overlay overlay;
    overlay.kind = OverlayKind::Message;
    overlay.message_kind = kind;
    overlay.text = text;
    m_stack.push_back(std::move(overlay));
}

void Overlays::push_question(int id, std::string_view prompt, long long preset)
{
    Overlay overlay;
    overlay.kind = OverlayKind::Question;
    overlay.text = prompt;
    // Handed back in the QuestionAnswer, which is how the caller knows the question that was
    // answered.
    overlay.question_id = id;
    overlay.entry = std::to_string(preset);
    m_stack.push_back(std::move(overlay));
}

void Overlays::push_login(std::string_view permissions)
{
    Overlay overlay;
    overlay.kind = OverlayKind::Login;
    overlay.text = permissions;
    m_stack.push_back(std::move(overlay));
}

void Overlays::push_interstitial()
{
    Overlay overlay;
    overlay.kind = OverlayKind::Interstitial;
    m_stack.push_back(std::move(overlay));
}

// Looks through the whole stack, so a modal message counts even when another overlay lies over it.
bool Overlays::modal_open() const
{
    return std::any_of(m_stack.begin(), m_stack.end(),
        [](auto const& o) { return o.kind == OverlayKind::Message && o.message_kind == MessageKind::Modal; });
}

bool Overlays::login_open() const
{
    return std::any_of(m_stack.begin(), m_stack.end(), [](auto const& o) { return o.kind == OverlayKind::Login; });
}

// Takes the first enabled button under the point. A tap beside the buttons changes nothing and is
// not passed down to the overlays below; its empty outcome is the same as when no overlay is open.
OverlayOutcome Overlays::tap(Point canvas, const TextMeasure& measure)
{
    if (m_stack.empty())
        return {};
    auto const layout = layout_overlay(m_stack.back(), measure);
    for (auto const& button : layout.buttons) {
        if (button.enabled && button.rect.contains(canvas))
            return press(button.control);
    }
    return {};
}

OverlayOutcome Overlays::key(Key key, int digit)
{
    if (m_stack.empty())
        return {};
    OverlayKind const kind = m_stack.back().kind;
    std::optional<Control> const focus = m_stack.back().focus;
    switch (key) {
    case Key::Tab:
    case Key::BackTab:
        move_focus(key);
        return {};
    // Without a focused button the key does nothing here; in a question the space then reaches the
    // entry as text, through type().
    case Key::Space:
        return focus ? press(*focus) : OverlayOutcome {};
    case Key::Enter:
        // A focused button goes before the overlay's usual answer, so Enter on a focused Deny does
        // not allow. An advert has no usual answer and needs its close button focused.
        if (focus)
            return press(*focus);
        if (kind == OverlayKind::Login)
            return press(Control::Allow);
        return kind == OverlayKind::Interstitial ? OverlayOutcome {} : press(Control::Ok);
    case Key::Escape:
        if (kind == OverlayKind::Question)
            return press(Control::Cancel);
        if (kind == OverlayKind::Login)
            return press(Control::Deny);
        // A message has no button but OK, so Escape presses that.
        return press(kind == OverlayKind::Interstitial ? Control::Close : Control::Ok);
    case Key::Digit:
        if (digit < 0 || digit > 9)
            return {};
        // Relies on Digit0 to Digit9 standing in a row in Control, as does the range test in
        // press().
        return press(static_cast<Control>(static_cast<int>(Control::Digit0) + digit));
    case Key::Minus:
        return press(Control::Sign);
    case Key::Backspace:
        return press(Control::Backspace);
    }
    return {};
}

void Overlays::type(std::string_view text)
{
    if (m_stack.empty() || m_stack.back().kind != OverlayKind::Question || text.empty())
        return;
    Overlay& top = m_stack.back();
    // The window sends the space of a Space key that pressed the focused button as text too.
    if (top.focus && text == " ")
        return;
    // The first text typed replaces the preset: with "10" shown, typing 5 gives "5", and a second
    // 5 gives "55".
    if (top.entry_fresh)
        top.entry.clear();
    top.entry_fresh = false;
    // The subtraction cannot wrap below zero, because both this line and the Sign key keep the
    // entry within max_entry. Text that does not fit is cut between characters.
    top.entry += fitting(text, max_entry - top.entry.size());
}

void Overlays::move_focus(Key key)
{
    Overlay& top = m_stack.back();
    std::vector<Control> open;
    // Only the buttons' order and whether they are enabled matter here, so no real font measure is
    // needed.
    for (auto const& button : layout_overlay(top, NoMeasure {}).buttons) {
        if (button.enabled)
            open.push_back(button.control);
    }
    if (open.empty())
        return;
    auto const found = top.focus ? std::find(open.begin(), open.end(), *top.focus) : open.end();
    // A focused button that has since been disabled is not found, and Tab then starts again from
    // the first one.
    std::optional<std::size_t> const at = found == open.end() ? std::nullopt : std::optional<std::size_t>(found - open.begin());
    top.focus = open[next_in_round(at, open.size(), key)];
}

// The one place where overlays are closed. An empty outcome means there is nothing to report,
// whether or not something was closed; controls the top overlay does not have are ignored.
OverlayOutcome Overlays::press(Control control)
{
    Overlay& top = m_stack.back();
    switch (top.kind) {
    case OverlayKind::Message:
        if (control == Control::Ok)
            m_stack.pop_back();
        return {};
    case OverlayKind::Interstitial:
        if (control == Control::Close)
            m_stack.pop_back();
        return {};
    case OverlayKind::Login:
        if (control != Control::Allow && control != Control::Deny)
            return {};
        m_stack.pop_back();
        return LoginAnswer { control == Control::Allow };
    case OverlayKind::Question:
        break;
    }

    std::string& entry = top.entry;
    if (control >= Control::Digit0 && control <= Control::Digit9) {
        char const digit = static_cast<char>('0' + (static_cast<int>(control) - static_cast<int>(Control::Digit0)));
        // Goes through type() so that the pad's digits replace a fresh preset and keep to the
        // length limit just as typed ones do.
        type(std::string_view(&digit, 1));
        return {};
    }
    switch (control) {
    case Control::Sign:
        // The preset is kept and edited: "10" becomes "-10", and a 5 typed next gives "-105"
        // because the entry no longer counts as fresh.
        top.entry_fresh = false;
        // A sign is taken off, not turned round: "+5" becomes "5", and the next press makes it
        // "-5".
        if (is_sign(entry))
            entry.erase(0, entry.front() == '-' || entry.front() == '+' ? 1 : 3);
        else if (entry.size() < max_entry)
            entry.insert(0, 1, '-');
        return {};
    case Control::Backspace:
        top.entry_fresh = false;
        // Takes off the trailing bytes of the last character here and its first byte below, so a
        // character of several bytes goes in one press.
        while (!entry.empty() && continues_character(entry.back()))
            entry.pop_back();
        if (!entry.empty())
            entry.pop_back();
        return {};
    case Control::Ok: {
        // Checked again because Enter gets here without looking at whether the button is enabled.
        // An entry that is not a whole number leaves the question open.
        TypedWhole const typed = read_typed_whole(entry);
        if (!typed.whole())
            return {};
        // Built before pop_back(), which destroys the overlay that top and entry refer to.
        QuestionAnswer answer { top.question_id, true, static_cast<double>(typed.value) };
        m_stack.pop_back();
        return answer;
    }
    case Control::Cancel: {
        QuestionAnswer answer { top.question_id, false, 0 };
        m_stack.pop_back();
        return answer;
    }
    default:
        return {};
    }
}

}

#pragma once

#include "platform/dialogs.h"
#include "runtime/events.h"
#include "backends/desktop/storage_notice.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

struct Rect {
    double x { 0 };
    double y { 0 };
    double w { 0 };
    double h { 0 };
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

// How wide a line of text is, in canvas units, so that dialogs can wrap their text.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double text_width(int font, std::string_view line) const = 0;
    virtual double line_height(int font) const = 0;
};

// Splits a text at its CR LF line breaks (a bare LF also breaks).
template<typename F>
void for_each_line(std::string_view text, F&& f)
{
    size_t start = 0;
    int index = 0;
    for (;;) {
        size_t const end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(index++, line);
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

// Breaks a text at its line breaks (CR LF or LF) and between words so that no
// line is wider than `width`; a single word wider than that stays whole.
std::vector<std::string> wrap_text(std::string_view text, int font, double width, const TextMeasure&);

enum class Control {
    Ok, Cancel, Allow, Deny, Close,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Sign, Backspace,
};

enum class OverlayKind { Message, Question, Login, Interstitial };

// One thing shown over the app: a message box, the integer question, the
// login dialog or the full-screen advert.
struct Overlay {
    OverlayKind kind { OverlayKind::Message };
    MessageKind message_kind { MessageKind::Asynchronous };
    std::string text; // the message, the question's prompt, the login's permissions
    int question_id { 0 };
    std::string entry; // the question's number as typed or pasted, kept as it is: UTF-8
    bool entry_fresh { true }; // the preset is shown; the first digit or text typed replaces it
    std::optional<Control> focus; // the button the keyboard is on

    bool operator==(const Overlay&) const = default;
};

struct OverlayButton {
    Rect rect;
    Control control;
    std::string_view label;
    bool enabled { true };
    bool primary { false };
};

// Where everything of one overlay is, in canvas units: used to draw it and to
// find what a tap hits, so the two always agree.
struct OverlayLayout {
    Rect panel;
    int font { 3 };
    std::vector<std::string> lines;
    double text_top { 0 };
    std::optional<Rect> entry;
    // The line under the entry, kept free when there is nothing to say so
    // that no button moves while the user types.
    std::optional<Rect> hint_row;
    std::string_view hint;
    // Whether the hint says the entry is wrong, rather than only empty.
    bool hint_warns { false };
    std::vector<OverlayButton> buttons;
};

// What the user's answer in an overlay means for the platform.
struct LoginAnswer {
    bool allowed { false };
};
using OverlayOutcome = std::variant<std::monostate, QuestionAnswer, LoginAnswer>;

// Tab and BackTab (Shift+Tab) move the keyboard's focus; Enter and Space take the focused button.
enum class Key { Digit, Minus, Backspace, Enter, Escape, Tab, BackTab, Space };

// Where Tab (or BackTab) takes the keyboard in a round of `count` places
// (count > 0): on from `at`, and round at the ends; from no place, to the first
// (or the last).
std::size_t next_in_round(std::optional<std::size_t> at, std::size_t count, Key);

// A line the platform shows in passing near the foot of the canvas, such as a
// link that could not be opened. It takes no taps and goes by itself.
struct Notice {
    static constexpr int frames = 75;
    std::string text;
    int frames_left { frames };
};

// The stack of overlays; the topmost takes every tap and key while any is shown.
// A notice shows over them and lets every tap through.
class Overlays {
public:
    void show_notice(std::string_view text);
    const Notice* notice() const { return m_notice ? &*m_notice : nullptr; }
    // A frame has passed: the notice's time runs down.
    void tick();

    void push_message(MessageKind, std::string_view text);
    void push_question(int id, std::string_view prompt, long long preset);
    void push_login(std::string_view permissions);
    void push_interstitial();

    bool empty() const { return m_stack.empty(); }
    bool modal_open() const;
    bool login_open() const;
    const std::vector<Overlay>& stack() const { return m_stack; }

    OverlayOutcome tap(Point canvas, const TextMeasure&);
    OverlayOutcome key(Key, int digit = 0);
    // Text typed or pasted into the question's entry, as UTF-8, kept as it
    // is up to the entry's length; other overlays take no text.
    void type(std::string_view text);

    // Shown under the stack until it is taken away: the stack's overlays take taps and keys first.
    void set_storage_notice(std::optional<StorageNotice> notice) { m_storage = std::move(notice); }
    const StorageNotice* storage_notice() const { return m_storage ? &*m_storage : nullptr; }
    StorageNotice* storage_notice() { return m_storage ? &*m_storage : nullptr; }

private:
    OverlayOutcome press(Control);
    void move_focus(Key);

    std::vector<Overlay> m_stack;
    std::optional<Notice> m_notice;
    std::optional<StorageNotice> m_storage;
};

OverlayLayout layout_overlay(const Overlay&, const TextMeasure&);

struct StorageNoticeButton {
    Rect rect;
    StorageChoice choice { StorageChoice::TryAgain };
    bool primary { false };
};

// Where the storage card and its parts are, in canvas units: over the top of
// the canvas, as tall as its text needs.
struct StorageNoticeLayout {
    static constexpr int headline_font = 3;
    static constexpr int note_font = 4;
    Rect card;
    std::vector<std::string> headline;
    std::vector<std::string> note;
    double text_top { 0 };
    double note_top { 0 };
    std::vector<StorageNoticeButton> buttons;
};

StorageNoticeLayout layout_storage_notice(const StorageNotice&, const TextMeasure&);

}

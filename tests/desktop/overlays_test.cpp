/*
 * Exercises the dialogs laid over the app: questions, messages, the interstitial, the login and
 * the passing notice. The Question tests drive Overlays directly with keys, taps and typed text,
 * and read the answer from the returned outcome. The session tests run the whole app, where a tap
 * goes to the topmost overlay first and reaches the app's scene only when no overlay is open.
 * Button positions come from laying out the overlay with the same text measure that the tap is
 * then given, so the two must match.
 */
#include "desktop_support.h"
#include "state/scenes.h"

#include "backends/desktop/desktop_session.h"
#include "backends/desktop/letterbox.h"
#include "backends/headless/text_format.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace korvane::testing {
namespace {

// A measure that needs no font: every character 16 units wide, lines 30 high.
class PlainMeasure final : public TextMeasure {
public:
    double text_width(int, std::string_view line) const override { return 16.0 * static_cast<double>(line.size()); }
    double line_height(int) const override { return 30; }
};

// Presses the question's keys: a digit, '-' for the sign, '<' for Backspace.
void press_keys(Overlays& overlays, std::string_view keys)
{
    // Any character other than '-' and '<' is taken as a digit, its value being its distance from
    // '0'.
    for (char k : keys) {
        if (k == '-')
            overlays.key(Key::Minus);
        else if (k == '<')
            overlays.key(Key::Backspace);
        else
            overlays.key(Key::Digit, k - '0');
    }
}

// Looks at the topmost overlay only, so one must be open. The layout uses PlainMeasure, and a tap
// at the result finds the button only if it is handled with that measure too.
Point centre_of(const Overlays& overlays, Control control)
{
    auto const layout = layout_overlay(overlays.stack().back(), PlainMeasure {});
    for (auto const& button : layout.buttons) {
        if (button.control == control)
            return { button.rect.x + button.rect.w / 2, button.rect.y + button.rect.h / 2 };
    }
    // Records a failure but lets the test go on, with the origin as the point.
    ADD_FAILURE() << "no such button";
    return {};
}

TEST(Question, ConfirmsOnlyAWholeNumberAndTheFirstDigitReplacesThePreset)
{
    struct Case {
        std::string_view keys; // digits, '-' for the sign, '<' for backspace
        std::optional<double> confirmed;
    };
    // The preset is 10. Typing 2 replaces it and 5 is then added, giving 25; Backspace edits it
    // instead, so "<5" goes from 10 to 1 to 15, and the sign key keeps it as -10. Two Backspaces
    // leave nothing, and a sign alone is no number either.
    Case const cases[] = {
        { "", 10 },
        { "25", 25 },
        { "<5", 15 },
        { "-", -10 },
        { "<<", std::nullopt },
        { "<<-", std::nullopt },
        { "2147483647", 2147483647 },
        { "1234567890123456", std::nullopt }, // beyond a 32-bit int
    };
    for (auto const& c : cases) {
        Overlays overlays;
        overlays.push_question(4, "How many?", 10);
        press_keys(overlays, c.keys);
        // Enter returns a QuestionAnswer only when the entry is accepted; any other outcome makes
        // get_if return null.
        auto outcome = overlays.key(Key::Enter);
        auto const* answer = std::get_if<QuestionAnswer>(&outcome);
        if (!c.confirmed) {
            EXPECT_EQ(answer, nullptr) << c.keys;
            EXPECT_FALSE(overlays.empty()) << c.keys << ": the question must stay open";
            continue;
        }
        ASSERT_NE(answer, nullptr) << c.keys;
        EXPECT_EQ(answer->id, 4);
        EXPECT_TRUE(answer->confirmed);
        EXPECT_EQ(answer->value, *c.confirmed) << c.keys;
        EXPECT_TRUE(overlays.empty());
    }
}

TEST(Question, NumberPadTapsAndCancel)
{
    Overlays overlays;
    PlainMeasure const measure;
    overlays.push_question(1, "How many?", 10);
    // The first tap replaces the preset 10 and the second adds to it, so the answer is 70.
    overlays.tap(centre_of(overlays, Control::Digit7), measure);
    overlays.tap(centre_of(overlays, Control::Digit0), measure);
    auto outcome = overlays.tap(centre_of(overlays, Control::Ok), measure);
    ASSERT_TRUE(std::holds_alternative<QuestionAnswer>(outcome));
    EXPECT_EQ(std::get<QuestionAnswer>(outcome).value, 70);

    // A fresh question after the first was answered; Cancel also yields a QuestionAnswer and
    // closes it, only with confirmed false.
    overlays.push_question(2, "How many?", 10);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(overlays.tap({ 5, 5 }, measure))) << "a tap beside the dialog does nothing";
    outcome = overlays.tap(centre_of(overlays, Control::Cancel), measure);
    ASSERT_TRUE(std::holds_alternative<QuestionAnswer>(outcome));
    EXPECT_FALSE(std::get<QuestionAnswer>(outcome).confirmed);
    EXPECT_TRUE(overlays.empty());
}

// The layout must have an Ok button, as a question's does. The reference points into the layout,
// so the caller has to keep that alive.
const OverlayButton& ok_button(const OverlayLayout& layout)
{
    auto const ok = std::find_if(layout.buttons.begin(), layout.buttons.end(), [](auto const& b) { return b.control == Control::Ok; });
    return *ok;
}

TEST(Question, TypedOrPastedTextIsKeptAsItIsAndOnlyAWholeNumberIsTaken)
{
    struct Case {
        std::string_view typed; // replaces the preset, as typing over a selected entry does
        std::optional<double> confirmed;
        std::string_view hint {}; // what the field says under it
    };
    std::string_view const not_whole = "Whole numbers only";
    // Spaces around the number, a no-break space included, are ignored, while one inside it is
    // refused. A typographic minus and digits of another script count, but not two scripts mixed
    // in one number. 2147483648 is one past the largest 32-bit int and gets its own hint, as does
    // an entry with no digits yet.
    Case const cases[] = {
        { "42", 42 },
        { " 42\u00A0", 42 },
        { "\u22127", -7 },
        { "٤٢", 42 },
        { "４２", 42 },
        { "10.5", std::nullopt, not_whole },
        { "9,5", std::nullopt, not_whole },
        { "1e3", std::nullopt, not_whole },
        { "1 000", std::nullopt, not_whole },
        { "٤2", std::nullopt, not_whole },
        { "2147483648", std::nullopt, "That number is too large" },
        { "-", std::nullopt, "Type a whole number" },
        { "", 10 }, // nothing typed: the preset stands
    };
    PlainMeasure const measure;
    for (auto const& c : cases) {
        Overlays overlays;
        overlays.push_question(5, "How many?", 10);
        // Whether it comes in one piece (a paste) or a character at a time, the entry holds the same.
        overlays.type(c.typed);
        Overlays one_by_one;
        one_by_one.push_question(5, "How many?", 10);
        for (size_t i = 0; i < c.typed.size();) {
            size_t length = 1;
            // In UTF-8 every byte after a character's first has the form 10xxxxxx, which this mask
            // picks out. The minus U+2212 takes three bytes, so it is passed on in one piece of
            // length 3 and never split.
            while (i + length < c.typed.size() && (static_cast<unsigned char>(c.typed[i + length]) & 0xC0) == 0x80)
                ++length;
            one_by_one.type(c.typed.substr(i, length));
            i += length;
        }
        // Comparing the whole stacks covers the entry and every other compared part of the
        // overlay, not just the text.
        EXPECT_EQ(one_by_one.stack(), overlays.stack()) << c.typed;
        EXPECT_EQ(overlays.stack().back().entry, c.typed.empty() ? "10" : c.typed);

        auto const layout = layout_overlay(overlays.stack().back(), measure);
        EXPECT_EQ(layout.hint, c.hint) << c.typed;
        // The button and the Enter key below must agree: Ok is enabled exactly when Enter would
        // confirm.
        EXPECT_EQ(ok_button(layout).enabled, c.confirmed.has_value()) << c.typed;
        ASSERT_TRUE(layout.hint_row);
        EXPECT_GE(layout.hint_row->y, layout.entry->bottom()) << "the hint is under the entry";

        auto outcome = overlays.key(Key::Enter);
        auto const* answer = std::get_if<QuestionAnswer>(&outcome);
        if (c.confirmed) {
            ASSERT_NE(answer, nullptr) << c.typed;
            EXPECT_EQ(answer->value, *c.confirmed) << c.typed;
        } else {
            EXPECT_EQ(answer, nullptr) << c.typed;
            // The overlay is still on the stack after Enter, so the user can correct the entry.
            EXPECT_EQ(overlays.stack().back().entry, c.typed) << "a refused entry stays as typed";
        }
    }
}

TEST(Question, NumberPadKeysWorkOnTypedText)
{
    struct Case {
        std::string_view typed;
        std::string_view keys; // digits, '-' for the sign, '<' for backspace
        std::string_view entry;
    };
    // Typed text is no longer the untouched preset, so the digit 2 is added to 4 instead of
    // replacing it. Two presses of the sign on "+7" end at "-7", not back at "+7". Backspace takes
    // the point of "10.5" as a character of its own, leaving "10".
    Case const cases[] = {
        { "٤٢", "<", "٤" }, // a whole character goes
        { "\u22127", "-", "7" }, // the sign toggles whichever minus was typed
        { "+7", "--", "-7" },
        { "10.5", "<<", "10" },
        { "4", "2", "42" },
    };
    for (auto const& c : cases) {
        Overlays overlays;
        overlays.push_question(5, "How many?", 10);
        overlays.type(c.typed);
        press_keys(overlays, c.keys);
        EXPECT_EQ(overlays.stack().back().entry, c.entry) << c.typed << " then " << c.keys;
    }

    Overlays overlays;
    overlays.push_question(5, "How many?", 10);
    // Moves the focus from the entry to a button, where Space is a press of that button and not
    // text. The preset must stay fresh, so that the next digit still replaces it.
    overlays.key(Key::Tab);
    overlays.type(" "); // the text of the Space key that takes the focused button
    EXPECT_EQ(overlays.stack().back().entry, "10");
    EXPECT_TRUE(overlays.stack().back().entry_fresh);

    // The 63 ones and the two bytes of the last character make 65, one too many. Cutting at 64
    // would keep half a character, so the whole of it is dropped.
    overlays.type(std::string(63, '1') + "٤");
    EXPECT_EQ(overlays.stack().back().entry, std::string(63, '1')) << "a long paste is cut to the entry's 64 bytes, between characters";
}

TEST(Question, TheHintIsDrawnUnderTheEntryOnlyWhileTheEntryIsRefused)
{
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    // How many pixels of the hint's row are darker than the white panel.
    auto const inked = [&](std::string_view typed) {
        Overlays overlays;
        overlays.push_question(1, "How many situps can you do?", 10);
        overlays.type(typed);
        // The draw list is empty, so nothing but the dialog can darken the row.
        canvas->render(DrawList {}, false, &overlays);
        // Measured with the canvas's own renderer and not PlainMeasure, since the row has to lie
        // where real fonts put it.
        Rect const row = *layout_overlay(overlays.stack().back(), canvas->renderer()).hint_row;
        // The layout is in canvas units and the pixels depend on the canvas's size, so the row is
        // scaled before it is scanned.
        double const sx = canvas->width() / canvas_width;
        double const sy = canvas->height() / canvas_height;
        int count = 0;
        for (int y = static_cast<int>(row.y * sy); y < static_cast<int>(row.bottom() * sy); ++y) {
            for (int x = static_cast<int>(row.x * sx); x < static_cast<int>(row.right() * sx); ++x)
                count += (canvas->pixel(x, y) & 0xFF) < 200;
        }
        return count;
    };
    EXPECT_EQ(inked("42"), 0);
    // A refused entry must leave clearly more than a few stray pixels in the row, while an
    // accepted one leaves none.
    EXPECT_GT(inked("10.5"), 50);
}

TEST(Dialogs, LongTextWrapsInsideItsPanel)
{
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    Overlay message;
    message.kind = OverlayKind::Message;
    message.text = "1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw! And a few more words to make it long.";
    auto const layout = layout_overlay(message, canvas->renderer());
    EXPECT_GT(layout.lines.size(), 2u);
    // Each wrapped line must leave at least 64 units of the panel's width free.
    for (auto const& line : layout.lines)
        EXPECT_LE(canvas->renderer().text_width(layout.font, line), layout.panel.w - 64) << line;
    EXPECT_GE(layout.panel.y, 0);
    EXPECT_LE(layout.panel.bottom(), canvas_height);
}

// Runs the real app on a temporary folder with a fixed clock. A test steps it by hand, so nothing
// moves on between its checks.
class SessionTest : public ::testing::Test {
protected:
    // The app's ad controller loads an interstitial at start; here it takes an hour.
    explicit SessionTest(std::chrono::milliseconds interstitial_delay = std::chrono::hours(1))
    {
        m_platform = std::make_unique<DesktopPlatform>(session_options(m_folder.path(), &m_clock, interstitial_delay));
        m_session = std::make_unique<DesktopSession>(*m_platform);
        m_session->start();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_session->frame();
    }
    // The frame after the tap gives the app the chance to act on it, so a test can look at the
    // scene straight away. It also counts as a frame when frame numbers are compared.
    void tap(Point at)
    {
        m_session->tap(at, m_measure);
        m_session->frame();
    }
    Runtime& runtime() { return m_session->app().runtime(); }

    // The order matters: the platform uses the folder and the clock and the session refers to the
    // platform, so the session is destroyed first and the folder last.
    TempFolder m_folder;
    FixedClock m_clock;
    PlainMeasure m_measure;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<DesktopSession> m_session;
};

TEST_F(SessionTest, ModalMessageHoldsTheFramesUntilOkAndEveryOverlayKeepsTheTaps)
{
    // (320, 700) is the main menu's record button, beside the message box's OK.
    frames(16);
    m_platform->platform().dialogs.show_message(MessageKind::Modal, "Wait");
    // A modal message stops the app's frame counter although the session's frame() is still being
    // called.
    auto const held = runtime().frame_number();
    frames(5);
    EXPECT_EQ(runtime().frame_number(), held);
    tap({ 320, 700 });
    EXPECT_EQ(runtime().scene(), scenes::rm_start) << "the tap belongs to the message box";
    tap(centre_of(m_platform->overlays(), Control::Ok));
    EXPECT_TRUE(m_platform->overlays().empty());

    m_platform->platform().dialogs.show_message(MessageKind::Asynchronous, "Go on");
    auto const before = runtime().frame_number();
    frames(5);
    EXPECT_EQ(runtime().frame_number(), before + 5) << "an asynchronous message lets the app run";
    // The app is running now, yet the tap is still kept from it: letting frames through and
    // letting taps through are separate matters.
    tap({ 320, 700 });
    EXPECT_EQ(runtime().scene(), scenes::rm_start);
    m_session->key(Key::Enter);
    // The same tap as before now changes the scene, which proves that it was the overlay that held
    // it back and not a wrong position.
    tap({ 320, 700 });
    EXPECT_EQ(runtime().scene(), scenes::rm_record);
}

class InstantAdvertTest : public SessionTest {
protected:
    // Without a delay the interstitial is loaded by the time the app wants to show it.
    InstantAdvertTest() : SessionTest(std::chrono::milliseconds(0)) { }
};

TEST_F(InstantAdvertTest, TheInterstitialTheAppShowsCoversItUntilClosed)
{
    frames(16);
    ASSERT_EQ(m_platform->overlays().stack().size(), 1u);
    EXPECT_EQ(m_platform->overlays().stack().back().kind, OverlayKind::Interstitial);
    EXPECT_FALSE(m_platform->ads().interstitial_ready()) << "shown once per load";
    // This point is the menu's training button, as the last tap of the test shows; under the
    // advert it must do nothing.
    tap({ 320, 500 });
    EXPECT_EQ(runtime().scene(), scenes::rm_start);
    tap(centre_of(m_platform->overlays(), Control::Close));
    EXPECT_TRUE(m_platform->overlays().empty());
    frames(30);
    EXPECT_TRUE(m_platform->overlays().empty()) << "one interstitial only";
    tap({ 320, 500 });
    EXPECT_EQ(runtime().scene(), scenes::rm_training);
}

TEST_F(SessionTest, LoginIsPendingWhileItsDialogIsOpen)
{
    EXPECT_EQ(m_platform->facebook().login_status(), LoginStatus::Idle);
    // log_in only opens the dialog and returns; the status changes when the user answers it.
    m_platform->facebook().log_in({ "publish_actions" });
    EXPECT_EQ(m_platform->facebook().login_status(), LoginStatus::Pending);
    m_session->key(Key::Escape);
    EXPECT_EQ(m_platform->facebook().login_status(), LoginStatus::Denied);
    // A denial is not final: asking again opens a new dialog, which can be allowed.
    m_platform->facebook().log_in({ "publish_actions" });
    tap(centre_of(m_platform->overlays(), Control::Allow));
    EXPECT_EQ(m_platform->facebook().login_status(), LoginStatus::Authorised);
}

TEST_F(SessionTest, AnAllowedLoginIsRememberedAtTheNextLaunchUntilOneIsDenied)
{
    // Builds a platform without a session, so a test has to settle the overlays' outcomes itself.
    // The login needs no running app.
    auto launch = [&] {
        DesktopPlatform::Options options;
        options.data_dir = m_folder.path();
        options.interstitial_delay = std::chrono::hours(1);
        return std::make_unique<DesktopPlatform>(options);
    };
    m_platform->facebook().log_in({ "publish_stream" });
    tap(centre_of(m_platform->overlays(), Control::Allow));
    // The session goes before the platform it refers to.
    m_session.reset();
    m_platform.reset(); // the app quits, and the folder is free for the next launch
    // This platform is a temporary that is destroyed at the end of the statement, which frees the
    // folder for the next launch.
    EXPECT_EQ(launch()->facebook().login_status(), LoginStatus::Authorised);
    EXPECT_EQ(read_file(m_folder.file(std::string(StandInFacebook::login_name))), StandInFacebook::allowed_login);

    {
        auto relaunched = launch();
        relaunched->facebook().log_in({ "publish_stream" });
        // Without a session to pass it on, the outcome of the key is handed to the platform here;
        // that is what turns Escape into a denied login.
        EXPECT_FALSE(relaunched->settle(relaunched->overlays().key(Key::Escape)));
        EXPECT_EQ(relaunched->facebook().login_status(), LoginStatus::Denied);
    }
    EXPECT_EQ(launch()->facebook().login_status(), LoginStatus::Idle) << "a denied login is not remembered";
    // The denial removes the stored login, so the next launch starts idle and not denied.
    EXPECT_FALSE(std::filesystem::exists(m_folder.file(std::string(StandInFacebook::login_name))));
}

// With no opener to start, the user is told in passing; the taps still reach the app.
TEST_F(SessionTest, ALinkThatCannotBeOpenedSaysSoBrieflyAndTakesNoTaps)
{
    // With PATH naming an empty folder, no program can be found to open the link.
    TempFolder empty;
    // Copied into a string at once, since the pointer from getenv need not survive the setenv that
    // follows.
    std::string const path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    frames(16);
    tap({ 320, 640 }); // the main menu's full edition button
    ::setenv("PATH", path.c_str(), 1);
    // PATH is already restored here, so a failing check cannot leave it changed for later tests.
    ASSERT_NE(m_platform->overlays().notice(), nullptr);
    EXPECT_EQ(m_platform->overlays().notice()->text, "This link could not be opened.");
    // The notice is kept apart from the stack of overlays, which is why the tap that follows still
    // reaches the app.
    EXPECT_TRUE(m_platform->overlays().empty());
    tap({ 320, 570 });
    EXPECT_EQ(runtime().scene(), scenes::rm_prize);
    // The notice goes away by itself after this many frames, with no tap or key to dismiss it.
    frames(Notice::frames);
    EXPECT_EQ(m_platform->overlays().notice(), nullptr);
}

}
}

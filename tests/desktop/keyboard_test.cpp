// The keyboard in the window: focus among the frame's targets, and among an overlay's buttons.
#include "backends/desktop/keyboard_focus.h"
#include "backends/desktop/letterbox.h"
#include "backends/desktop/overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::testing {
namespace {

// Stands for a side of a band that has no limit. The four numbers of a band are its top, bottom,
// left and right, so { 700, inf, 100, 300 } runs from 700 down without end.
constexpr double inf = Band::unbounded;

// Puts the position at x 320 and halfway down the band, so a band from 800 to 900 gives y 850. The
// halfway point needs a finite top and bottom, and the callers here give both.
DrawTarget image_target(ImageName image, Band band, TargetLock lock = TargetLock::Open)
{
    return { band, image, {}, 320, (band.top + band.bottom) / 2, lock };
}

// Leaves the image empty, which is how label() tells a caption from an image, and leaves the lock
// at its default.
DrawTarget caption_target(Caption caption, Band band) { return { band, {}, caption, 320, band.top + 10 }; }

// Prefers the image name and falls back to the caption. No focus reads as "none", so that a walk
// over an empty frame can still be compared as text.
std::string label(const KeyboardFocus& focus)
{
    auto const* target = focus.focused();
    if (!target)
        return "none";
    return std::string(target->image.empty() ? target->caption.text() : target->image.text());
}

// Presses each key of `keys` (t Tab, b Shift+Tab) and names what is focused after each.
std::string walk(KeyboardFocus& focus, std::string_view keys)
{
    std::string seen;
    for (char k : keys) {
        // Anything but t counts as Shift+Tab, so a mistyped key would not be noticed here.
        focus.key(k == 't' ? Key::Tab : Key::BackTab);
        // The space goes in front of the second and later names, so "tt" gives "top left" with
        // nothing to trim.
        seen += (seen.empty() ? "" : " ") + label(focus);
    }
    return seen;
}

// The expected order is top (100), left and right (both 600, so the left side decides), then low
// (800). The target called gone starts at 1200, below the canvas height of 1000, and is passed
// over in both directions.
TEST(KeyboardFocus, GoesTopToBottomThenLeftToRightRoundAndSkipsWhatLiesOffTheCanvas)
{
    // In the order drawn, which is not the order on the canvas.
    std::vector<DrawTarget> const targets {
        image_target("low", { 800, 900 }),
        image_target("right", { 600, 700, 320, inf }),
        image_target("gone", { 1200, 1300 }),
        image_target("left", { 600, 700, -inf, 320 }),
        caption_target("top", Band::from_top(100, 200)),
    };
    struct Case {
        std::string_view keys;
        std::string_view seen;
    };
    // Five presses over four targets show the wrap: the fifth Tab is back on the first. With
    // nothing focused, Tab starts at the first target and Shift+Tab at the last.
    Case const cases[] = {
        { "ttttt", "top left right low top" },
        { "bbbbb", "low right left top low" },
        { "ttb", "top left top" },
    };
    for (auto const& c : cases) {
        // The focus carries over from key to key, so a new one is needed for each case to start
        // from nothing.
        KeyboardFocus focus;
        focus.update(targets);
        EXPECT_EQ(label(focus), "none") << "nothing is focused before the first Tab";
        EXPECT_EQ(walk(focus, c.keys), c.seen) << c.keys;
    }

    // A frame without targets must take Tab and Enter quietly: there is nothing to go round and no
    // point to tap.
    KeyboardFocus empty;
    empty.update({});
    EXPECT_EQ(walk(empty, "tb"), "none none");
    EXPECT_EQ(empty.key(Key::Enter), std::nullopt);
}

// A key press on a target becomes a tap at the middle of its band. The middle is taken after open
// sides are cut to the canvas, otherwise it would have no finite value.
TEST(KeyboardFocus, TapsAPointTheBandHoldsStrictlyWithOpenSidesCutAtTheCanvas)
{
    struct Case {
        Band band;
        std::optional<Point> at;
    };
    // For { 700, inf, 100, 300 } the bottom is cut to 1000, which gives y (700 + 1000) / 2 = 850
    // and x (100 + 300) / 2 = 200. A band one unit high and wide has its middle at a half, 10.5
    // and 600.5, so the point must not be rounded.
    Case const cases[] = {
        { Band::everywhere(), Point { 320, 500 } },
        { { 800, 900 }, Point { 320, 850 } },
        { { 700, inf, 100, 300 }, Point { 200, 850 } },
        { { -inf, 40, -inf, 20 }, Point { 10, 20 } },
        { { 600, 601, 10, 11, Band::Top::Outside }, Point { 10.5, 600.5 } },
        { { 1000, inf }, std::nullopt }, // below the canvas
        { { 100, 200, 640, inf }, std::nullopt }, // right of it
        { { 300, 300, -inf, inf, Band::Top::Inside }, std::nullopt }, // holds no point
    };
    for (auto const& c : cases) {
        auto const at = tap_point(c.band);
        // A mismatch ends the test here, so the expected point can be read below without checking
        // it again.
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.band.top << ".." << c.band.bottom;
        if (!at)
            continue;
        EXPECT_EQ(at->x, c.at->x);
        EXPECT_EQ(at->y, c.at->y);
        // Being the middle is not enough: the band's own hit test must accept the point, or the
        // tap would miss its target.
        EXPECT_TRUE(c.band.contains(*at));
        EXPECT_TRUE(at->x > 0 && at->x < canvas_width && at->y > 0 && at->y < canvas_height);
    }

    // The lock stops the tap and not the focus, so a held target can be focused first and used
    // once it opens.
    KeyboardFocus focus;
    DrawTarget const held[] = { image_target("a", { 100, 200 }, TargetLock::Held) };
    focus.update(held);
    EXPECT_EQ(focus.key(Key::Enter), std::nullopt) << "nothing is focused yet";
    focus.key(Key::Tab);
    EXPECT_EQ(label(focus), "a") << "a held target can be focused";
    EXPECT_EQ(focus.key(Key::Enter), std::nullopt) << "but takes no key while its screen holds its taps";
    // The name is the same as before, so the update keeps the focus and Enter works without
    // another Tab.
    DrawTarget const open[] = { image_target("a", { 100, 200 }) };
    focus.update(open);
    for (Key key : { Key::Enter, Key::Space }) {
        auto const at = focus.key(key);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->y, 150);
    }
    // The target is still focused and open here, so it is the key itself that yields no tap.
    EXPECT_EQ(focus.key(Key::Escape), std::nullopt);
}

// Focus follows what a target shows, not its index or its place, because each update may bring a
// different list.
TEST(KeyboardFocus, ANewScreenKeepsTheFocusOnTheSameImageOrCaptionElseDropsIt)
{
    KeyboardFocus focus;
    std::vector<DrawTarget> const completion { image_target("spr_fullversion", { 700, 800 }), image_target("spr_continue", { 800, 900 }) };
    focus.update(completion);
    // With nothing focused, Shift+Tab goes to the last target on the canvas, the continue button
    // at 800.
    focus.key(Key::BackTab);
    ASSERT_EQ(label(focus), "spr_continue");

    // Another screen with a continue button elsewhere, first in its order.
    std::vector<DrawTarget> const record { image_target("spr_continue", { 100, 200 }), caption_target("Next >>>", { 600, 699 }),
        image_target("spr_fb", { 700, 800 }) };
    focus.update(record);
    EXPECT_EQ(label(focus), "spr_continue");
    auto const at = focus.key(Key::Enter);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->y, 150) << "the tap goes where the new screen has it";

    // From the button at 100 the next one down is the caption at 600.
    focus.key(Key::Tab);
    ASSERT_EQ(label(focus), "Next >>>");
    // The added caption has the same rows and is open to the left as well, so the text is what
    // must tell the two apart.
    std::vector<DrawTarget> turned = record;
    turned.push_back(caption_target("<<< Back", { 600, 699, -inf, 200 }));
    focus.update(turned);
    EXPECT_EQ(label(focus), "Next >>>") << "a caption is a label too";

    // Neither name was focused before, so the focus is dropped and Enter has nothing to tap.
    std::vector<DrawTarget> const menu { image_target("spr_training", { 450, 525 }), image_target("spr_luckydraw", { 525, 600 }) };
    focus.update(menu);
    EXPECT_EQ(label(focus), "none");
    EXPECT_EQ(focus.key(Key::Enter), std::nullopt);
    EXPECT_EQ(walk(focus, "t"), "spr_training") << "the next Tab starts from the top";
}

TEST(KeyboardFocus, TheRingGoesRoundTheImageAsDrawnOrTheBandOnTheCanvas)
{
    DrawTarget const image = image_target("spr_done", { 800, 900 });
    // The ring lies 6 units outside the drawn image: 200 - 6 = 194, 820 - 6 = 814, 240 + 12 = 252
    // and 60 + 12 = 72. The band from 800 to 900 plays no part when a drawn box is given.
    auto const ring = focus_ring(image, Rect { 200, 820, 240, 60 });
    EXPECT_EQ(ring.box, (Rect { 194, 814, 252, 72 }));
    EXPECT_EQ(ring.lock, TargetLock::Open);

    // Without a drawn box the band is used: 600 - 6 = 594 and 100 + 12 = 112. Sideways the ring
    // stops at the canvas, so x is 0 and not -6.
    auto const caption = focus_ring(caption_target("Next >>>", { 600, 700 }), std::nullopt);
    EXPECT_EQ(caption.box, (Rect { 0, 594, canvas_width, 112 })) << "an open-sided band is cut at the canvas";
    auto const whole = focus_ring(caption_target("Tap !", Band::everywhere()), std::nullopt);
    EXPECT_EQ(whole.box, (Rect { 0, 0, canvas_width, canvas_height }));
}

// What an overlay does with a line of keys: t Tab, b Shift+Tab, e Enter, s Space, x Escape, a digit types it.
struct Typed {
    // Whether an overlay is still up after the last key.
    bool open;
    // What the last key gave; the outcomes of earlier keys are overwritten.
    OverlayOutcome outcome;
};

Typed type(Overlays& overlays, std::string_view keys)
{
    OverlayOutcome last;
    for (char k : keys) {
        switch (k) {
        case 't': last = overlays.key(Key::Tab); break;
        case 'b': last = overlays.key(Key::BackTab); break;
        case 'e': last = overlays.key(Key::Enter); break;
        case 's': last = overlays.key(Key::Space); break;
        case 'x': last = overlays.key(Key::Escape); break;
        // Rubs out the last character, so "<<" empties a preset of 10.
        case '<': last = overlays.key(Key::Backspace); break;
        // Any other character is taken as a digit, so a key line must hold nothing else.
        default: last = overlays.key(Key::Digit, k - '0'); break;
        }
    }
    return { !overlays.empty(), last };
}

TEST(OverlayKeyboard, TabMovesAmongTheButtonsEnterTakesTheFocusedOneAndEscapeDismisses)
{
    enum class Shown { Message, Question, Login, Advert };
    struct Case {
        Shown shown;
        std::string_view keys;
        bool open_after;
        std::optional<bool> allowed; // a login's answer
        std::optional<double> answered; // a question's confirmed value, or `cancelled`
    };
    // A marker for the table that no case types as a value. It stands for a question answered
    // without being confirmed, as opposed to one not answered at all.
    double const cancelled = -1e9;
    // In "t42ebe" Tab focuses the key 1, the typed 42 replaces the preset without moving the
    // focus, and Enter presses 1 to make 421. Shift+Tab then goes round to OK, and Enter confirms
    // 421. An empty pair at the end of a row means that the last key gave no login or question
    // answer.
    Case const cases[] = {
        { Shown::Message, "te", false, {}, {} },
        { Shown::Message, "x", false, {}, {} },
        { Shown::Login, "te", false, false, {} }, // Deny comes first
        { Shown::Login, "bs", false, true, {} },
        { Shown::Login, "tte", false, true, {} },
        { Shown::Login, "tx", false, false, {} },
        { Shown::Login, "t", true, {}, {} },
        { Shown::Advert, "e", true, {}, {} }, // nothing focused: Enter does not close the advert
        { Shown::Advert, "s", true, {}, {} },
        { Shown::Advert, "te", false, {}, {} },
        { Shown::Advert, "x", false, {}, {} },
        { Shown::Question, "42e", false, {}, 42 }, // typing works as ever
        { Shown::Question, "t42e", true, {}, {} }, // Enter takes the focused key: 1
        { Shown::Question, "t42ebe", false, {}, 421 }, // back from 1 round to OK
        { Shown::Question, "<<be", false, {}, cancelled }, // OK cannot be taken: Cancel is last
        { Shown::Question, "bbe", false, {}, cancelled },
        { Shown::Question, "tttx", false, {}, cancelled },
    };
    for (auto const& c : cases) {
        Overlays overlays;
        switch (c.shown) {
        case Shown::Message: overlays.push_message(MessageKind::Asynchronous, "Well done"); break;
        case Shown::Question: overlays.push_question(3, "How many?", 10); break;
        case Shown::Login: overlays.push_login("publish_actions"); break;
        case Shown::Advert: overlays.push_interstitial(); break;
        }
        auto const typed = type(overlays, c.keys);
        EXPECT_EQ(typed.open, c.open_after) << c.keys;
        auto const* login = std::get_if<LoginAnswer>(&typed.outcome);
        // Checks both ways: an expected answer must be there, and an unexpected one must not.
        ASSERT_EQ(login != nullptr, c.allowed.has_value()) << c.keys;
        if (login) {
            EXPECT_EQ(login->allowed, *c.allowed) << c.keys;
        }
        auto const* answer = std::get_if<QuestionAnswer>(&typed.outcome);
        ASSERT_EQ(answer != nullptr, c.answered.has_value()) << c.keys;
        if (answer) {
            EXPECT_EQ(answer->confirmed, *c.answered != cancelled) << c.keys;
            // A cancelled question carries no value worth checking, so the value is compared after
            // a confirmation only.
            if (answer->confirmed) {
                EXPECT_EQ(answer->value, *c.answered) << c.keys;
            }
        }
    }
}

// Each overlay on the stack keeps its own focus. One opened on top starts without any, and closing
// it brings back the focus of the one below.
TEST(OverlayKeyboard, TheFocusBelongsToTheTopmostOverlay)
{
    Overlays overlays;
    overlays.push_interstitial();
    overlays.key(Key::Tab);
    overlays.push_message(MessageKind::Asynchronous, "Hello");
    EXPECT_EQ(overlays.stack().back().focus, std::nullopt);
    overlays.key(Key::Tab);
    EXPECT_EQ(overlays.stack().back().focus, Control::Ok);
    // Takes the focused OK, which removes the message and leaves the advert on top.
    overlays.key(Key::Enter);
    ASSERT_EQ(overlays.stack().size(), 1u);
    EXPECT_EQ(overlays.stack().back().focus, Control::Close) << "the advert's focus is where it was left";
}

}
}

#pragma once

#include "app/app.h"
#include "backends/desktop/desktop_platform.h"
#include "backends/desktop/keyboard_focus.h"
#include "backends/desktop/tap_ripple.h"

#include <optional>

namespace korvane {

// The app on the desktop platform, apart from any window: the window's loop
// and the tests drive it the same way.
class DesktopSession {
public:
    explicit DesktopSession(DesktopPlatform&);

    // The launch: the reminder the user opened while the app was closed, if
    // any, is taken before the app starts and delivered in its first frame.
    void start();
    // One frame: notifications that came due, then the app's frame, unless a
    // modal message box holds the app until it is closed.
    void frame();
    // Frames from the last one to the next that may change what the window shows: the next
    // while a ripple fades or a notice counts down, else the app's next with work (see
    // Runtime::next_wake_frame, its animations at `pace`); none while nothing will until input
    // comes or a service's status changes (DesktopPlatform::until_service_change).
    std::optional<std::uint64_t> frames_to_wake(const Runtime::AnimationPace& pace);
    // A tap on the canvas goes to the topmost overlay while one is shown, then
    // to the storage card where it is, and to the app otherwise; the banner
    // strip keeps its taps. Each one shows a ripple where it landed for the
    // next few frames.
    void tap(Point, const TextMeasure&);
    const std::optional<TapRipple>& ripple() const { return m_ripple; }
    // A key goes to the topmost overlay while one is shown; otherwise Tab and
    // Shift+Tab move the focus among the storage card's buttons and the
    // frame's targets, Enter or Space takes the focused one, and Escape takes
    // the keyboard off the card, or else presses the screen's way back.
    void key(Key, int digit = 0);
    // Text typed or pasted, as UTF-8: it goes to the question's entry while one is shown.
    void type(std::string_view text);
    const KeyboardFocus& focus() const { return m_focus; }
    // The user chose to quit on the storage card: the window closes.
    bool quit_chosen() const { return m_quit_chosen; }

    App& app() { return m_app; }
    DesktopPlatform& platform() { return m_platform; }

private:
    void settle(const OverlayOutcome&);
    void tap_app(Point);
    void press_way_back();
    bool storage_key(StorageNotice&, Key);
    void choose(StorageChoice);

    DesktopPlatform& m_platform;
    App m_app;
    std::optional<TapRipple> m_ripple;
    KeyboardFocus m_focus;
    bool m_quit_chosen { false };
};

}

#include "backends/desktop/desktop_session.h"

#include "app/back.h"
#include "backends/desktop/letterbox.h"

#include <algorithm>

namespace korvane {

DesktopSession::DesktopSession(DesktopPlatform& platform)
    : m_platform(platform)
    , m_app(platform.platform())
{
}

void DesktopSession::start()
{
    auto opened = m_platform.notification_store().take_opened_at_launch(m_platform.platform().clock.now());
    m_app.start();
    if (opened)
        m_app.post(NotificationDelivered { opened->id });
    m_platform.flush();
}

void DesktopSession::frame()
{
    if (m_ripple && ++m_ripple->age > TapRipple::frames)
        m_ripple.reset();
    m_platform.overlays().tick();
    for (auto& event : m_platform.take_due_notifications())
        m_app.post(std::move(event));
    if (!m_platform.overlays().modal_open())
        m_app.run_frame();
    m_focus.update(m_app.runtime().draw_list().targets());
    m_platform.flush();
}

std::optional<std::uint64_t> DesktopSession::frames_to_wake(const Runtime::AnimationPace& pace)
{
    if (m_ripple || m_platform.overlays().notice())
        return 1;
    // A modal message holds the app's frames until the user closes it.
    if (m_platform.overlays().modal_open())
        return std::nullopt;
    auto const& runtime = m_app.runtime();
    auto const wake = runtime.next_wake_frame(pace);
    if (wake == Runtime::no_wake)
        return std::nullopt;
    return wake - runtime.frame_number();
}

void DesktopSession::tap(Point at, const TextMeasure& measure)
{
    if (!m_platform.overlays().empty()) {
        m_ripple = TapRipple { at };
        settle(m_platform.overlays().tap(at, measure));
        return;
    }
    if (auto const* storage = m_platform.overlays().storage_notice()) {
        auto const layout = layout_storage_notice(*storage, measure);
        if (layout.card.contains(at)) {
            m_ripple = TapRipple { at };
            for (auto const& button : layout.buttons) {
                if (button.rect.contains(at))
                    choose(button.choice);
            }
            return;
        }
    }
    tap_app(at);
}

void DesktopSession::tap_app(Point at)
{
    m_ripple = TapRipple { at };
    if (m_platform.banner_shown() && at.y >= banner_top)
        return;
    m_app.post(TapEvent { at });
}

void DesktopSession::key(Key key, int digit)
{
    // The coach's key is the window's own; a dialog open keeps the keyboard.
    if (key == Key::Coach) {
        if (m_platform.overlays().empty())
            m_platform.cycle_coach();
        return;
    }
    if (!m_platform.overlays().empty())
        settle(m_platform.overlays().key(key, digit));
    else if (auto* storage = m_platform.overlays().storage_notice(); storage && storage_key(*storage, key))
        return;
    else if (auto at = m_focus.key(key))
        tap_app(*at);
    else if (key == Key::Escape)
        press_way_back();
}

// Escape is the window's Back: it presses the screen's way back, and leaves no screen otherwise
// (the window's close button quits).
void DesktopSession::press_way_back()
{
    BackAction const action = back_action(m_app.runtime().draw_list(), false);
    if (action.kind == BackAction::Kind::Press)
        tap_app(action.at);
}

// The card's buttons come first in the keyboard's round, before the app's
// targets; whether the key was the card's.
bool DesktopSession::storage_key(StorageNotice& storage, Key key)
{
    auto const choices = storage.choices();
    auto const targets = m_focus.order();
    DrawTarget const* const focused = m_focus.focused();
    std::size_t const buttons = choices.size();
    switch (key) {
    case Key::Tab:
    case Key::BackTab: {
        std::optional<std::size_t> at;
        if (storage.focus)
            at = static_cast<std::size_t>(std::find(choices.begin(), choices.end(), *storage.focus) - choices.begin());
        else if (focused)
            at = buttons + static_cast<std::size_t>(focused - targets.data());
        std::size_t const next = next_in_round(at, buttons + targets.size(), key);
        if (next < buttons) {
            m_focus.clear();
            storage.focus = choices[next];
        } else {
            storage.focus.reset();
            m_focus.focus_at(next - buttons);
        }
        return true;
    }
    case Key::Enter:
    case Key::Space:
        if (!storage.focus)
            return false;
        choose(*storage.focus);
        return true;
    case Key::Escape:
        if (!storage.focus)
            return false;
        storage.focus.reset();
        return true;
    default:
        return false;
    }
}

void DesktopSession::choose(StorageChoice choice)
{
    auto& save_file = m_app.save_file();
    switch (choice) {
    case StorageChoice::TryAgain:
        save_file.retry();
        if (save_file.unstored())
            m_platform.overlays().show_notice("Korvane still cannot save.");
        return;
    case StorageChoice::StartAfresh:
        if (auto kept = save_file.start_afresh(m_platform.platform().clock.now()); kept.is_error()) {
            m_platform.system().log("cannot start afresh: " + kept.error().message);
            m_platform.overlays().show_notice("Korvane could not start afresh.");
        }
        return;
    case StorageChoice::Quit:
        m_quit_chosen = true;
        return;
    case StorageChoice::Dismiss:
        m_platform.overlays().set_storage_notice(std::nullopt);
        return;
    }
}

void DesktopSession::type(std::string_view text) { m_platform.overlays().type(text); }

void DesktopSession::settle(const OverlayOutcome& outcome)
{
    if (auto event = m_platform.settle(outcome))
        m_app.post(std::move(*event));
}

}

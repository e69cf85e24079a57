#include "backends/desktop/desktop_session.h"

#include "backends/desktop/letterbox.h"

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
    m_platform.reap_notifiers();
}

void DesktopSession::tap(Point at, const TextMeasure& measure)
{
    if (!m_platform.overlays().empty()) {
        m_ripple = TapRipple { at };
        settle(m_platform.overlays().tap(at, measure));
        return;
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
    if (!m_platform.overlays().empty())
        settle(m_platform.overlays().key(key, digit));
    else if (auto at = m_focus.key(key))
        tap_app(*at);
}

void DesktopSession::type(std::string_view text) { m_platform.overlays().type(text); }

void DesktopSession::settle(const OverlayOutcome& outcome)
{
    if (auto event = m_platform.settle(outcome))
        m_app.post(std::move(*event));
}

}

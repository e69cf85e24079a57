#include "backends/web/web_platform.h"

#include "platform/calendar.h"
#include "backends/web/page_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;
constexpr std::int64_t unix_epoch_days = days_from_civil(1970, 1, 1) - days_from_civil(1899, 12, 30);

}

OperatingSystem operating_system_of(std::string_view user_agent, int touch_points)
{
    for (std::string_view device : { "iPhone", "iPad", "iPod" }) {
        if (user_agent.find(device) != std::string_view::npos)
            return OperatingSystem::iOS;
    }
    if (user_agent.find("Macintosh") != std::string_view::npos && touch_points > 1)
        return OperatingSystem::iOS;
    return OperatingSystem::Other;
}

WebPlatform::WebPlatform(PageHost& host, Options options)
    : m_host(host)
    , m_files(host)
    , m_random(options.seed)
    , m_system(host, operating_system_of(options.user_agent, options.touch_points))
    , m_dialogs(host)
    , m_notifications(m_files, [this](std::string_view line) { m_system.log(line); })
    , m_ads(host, [this] { return std::chrono::microseconds(m_clock.microseconds()); }, interstitial_delay)
    , m_facebook(m_files, host, [this](std::string_view line) { m_system.log(line); })
    , m_platform { m_clock, m_files, m_system, m_random, m_dialogs, m_notifications, m_ads, m_facebook, m_storage, m_cues }
{
    m_facebook.load();
    m_notifications.load();
}

void WebClock::set_time(double epoch_ms, int zone_offset_minutes)
{
    double const local_ms = epoch_ms - zone_offset_minutes * 60'000.0;
    m_zone_offset_minutes = zone_offset_minutes;
    m_now_us = unix_epoch_days * us_per_day + static_cast<std::int64_t>(std::llround(local_ms * 1000.0));
}

LocalTime WebClock::now() const { return from_microseconds(m_now_us); }

double WebClock::utc_ms_of(std::int64_t local_us) const
{
    return static_cast<double>(local_us - unix_epoch_days * us_per_day) / 1000.0 + m_zone_offset_minutes * 60'000.0;
}

void WebSystem::keep_awake() { m_host.keep_awake(); }
void WebSystem::play_sound(std::string_view sound) { m_host.play_sound(sound); }
void WebSystem::open_link(std::string_view url) { m_host.open_link(url); }
void WebSystem::log(std::string_view line) { m_host.log(line); }

void WebDialogs::show_message(MessageKind kind, std::string_view text)
{
    if (kind == MessageKind::Modal)
        ++m_open_modals;
    m_host.show_message(kind, text);
}

void WebDialogs::message_closed(MessageKind kind)
{
    if (kind == MessageKind::Modal && m_open_modals > 0)
        --m_open_modals;
}

int WebDialogs::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_host.ask_integer(id, prompt, preset);
    return id;
}

std::vector<InputEvent> WebPlatform::take_due_notifications()
{
    std::vector<InputEvent> events;
    auto due = m_notifications.take_due(m_clock.now());
    if (due.empty())
        return events;
    auto const& latest = due.back();
    if (!m_shown.contains(latest.id))
        m_host.show_notification(latest.id, latest.title, latest.body);
    events.emplace_back(NotificationDelivered { latest.id });
    for (auto const& lapsed : due)
        m_shown.erase(lapsed.id);
    return events;
}

void WebPlatform::show_due_notifications()
{
    std::int64_t const now_us = m_clock.microseconds();
    for (auto const& notification : m_notifications.notifications()) {
        if (notification.fire_at_us <= now_us && m_shown.insert(notification.id).second)
            m_host.show_notification(notification.id, notification.title, notification.body);
    }
}

std::optional<InputEvent> WebPlatform::notification_clicked(int id)
{
    auto const& pending = m_notifications.notifications();
    if (std::none_of(pending.begin(), pending.end(), [id](auto const& n) { return n.id == id; }))
        return std::nullopt;
    // The one tapped is delivered; the others due with it lapse, as at a launch.
    for (auto const& lapsed : m_notifications.take_due(m_clock.now()))
        m_shown.erase(lapsed.id);
    m_notifications.cancel(id);
    m_shown.erase(id);
    return NotificationDelivered { id };
}

void WebPlatform::flush()
{
    m_notifications.flush();
    std::vector<PendingReminder> pending;
    for (auto const& notification : m_notifications.notifications()) {
        pending.push_back({ notification.id, m_clock.utc_ms_of(notification.fire_at_us), notification.title, notification.body,
            notification.fire_at_us <= m_clock.microseconds() });
    }
    if (pending != m_handed) {
        m_host.keep_reminders(pending);
        m_handed = std::move(pending);
    }
    m_storage.tell(m_host);
}

}

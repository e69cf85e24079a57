#include "backends/web/web_platform.h"

#include "platform/calendar.h"
#include "backends/shared/graph_json.h"
#include "backends/web/page_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;
// 1 January 1970 counted from 30 December 1899.
constexpr std::int64_t unix_epoch_days = 25'569;

// An allowed login is remembered, as a real one stays logged in, until one is denied.
LoginStatus remembered_login(WebFileStore& files)
{
    auto const* answer = files.contents(WebPlatform::login_name);
    return answer && *answer == "allowed" ? LoginStatus::Authorised : LoginStatus::Idle;
}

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
    , m_files(host, options.folder)
    , m_random(options.seed)
    , m_platform { *this, m_files, *this, m_random, *this, *this, *this, *this, m_storage }
    , m_system(operating_system_of(options.user_agent, options.touch_points))
    , m_notifications(m_files, [this](std::string_view line) { log(line); })
{
    if (options.folder == FolderClaim::InUse)
        return;
    m_login_status = remembered_login(m_files);
    m_notifications.load();
}

void WebPlatform::set_time(double epoch_ms, int zone_offset_minutes)
{
    double const local_ms = epoch_ms - zone_offset_minutes * 60'000.0;
    m_now_us = unix_epoch_days * us_per_day + static_cast<std::int64_t>(std::llround(local_ms * 1000.0));
}

LocalTime WebPlatform::now() const { return from_microseconds(m_now_us); }

void WebPlatform::keep_awake() { m_host.keep_awake(); }
void WebPlatform::play_sound(std::string_view sound) { m_host.play_sound(sound); }
void WebPlatform::open_link(std::string_view url) { m_host.open_link(url); }
void WebPlatform::log(std::string_view line) { m_host.log(line); }

void WebPlatform::show_message(MessageKind kind, std::string_view text)
{
    if (kind == MessageKind::Modal)
        ++m_open_modals;
    m_host.show_message(kind, text);
}

void WebPlatform::message_closed(MessageKind kind)
{
    if (kind == MessageKind::Modal && m_open_modals > 0)
        --m_open_modals;
}

int WebPlatform::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_host.ask_integer(id, prompt, preset);
    return id;
}

int WebPlatform::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    return m_notifications.schedule(fire_at, title, body, payload);
}

std::vector<int> WebPlatform::pending() const { return m_notifications.pending(); }

void WebPlatform::cancel(int id) { m_notifications.cancel(id); }

std::vector<InputEvent> WebPlatform::take_due_notifications()
{
    std::vector<InputEvent> events;
    auto due = m_notifications.take_due(now());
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
    std::int64_t const now_us = m_now_us;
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
    for (auto const& lapsed : m_notifications.take_due(now()))
        m_shown.erase(lapsed.id);
    m_notifications.cancel(id);
    m_shown.erase(id);
    return NotificationDelivered { id };
}

void WebPlatform::flush()
{
    m_notifications.flush();
    m_storage.tell(m_host);
}

void WebPlatform::initialise(std::string_view, std::string_view) { }

void WebPlatform::add_banner()
{
    if (!m_banner)
        m_host.show_banner();
    m_banner = true;
}

void WebPlatform::load_interstitial() { m_interstitial_ready_at = m_now_us + interstitial_delay_us; }

bool WebPlatform::interstitial_ready() { return m_interstitial_ready_at && m_now_us >= *m_interstitial_ready_at; }

void WebPlatform::show_interstitial()
{
    if (!interstitial_ready())
        return;
    m_interstitial_ready_at.reset();
    m_host.show_interstitial();
}

void WebPlatform::initialise() { }

void WebPlatform::log_in(const std::vector<std::string>& permissions)
{
    if (m_login_open)
        return;
    std::string list;
    for (auto const& permission : permissions)
        list += (list.empty() ? "" : ", ") + permission;
    m_login_status = LoginStatus::Pending;
    m_login_open = true;
    m_host.ask_login(list.empty() ? "none" : list);
}

void WebPlatform::settle_login(bool allowed)
{
    if (!m_login_open)
        return;
    m_login_open = false;
    m_login_status = allowed ? LoginStatus::Authorised : LoginStatus::Denied;
    auto const stored = allowed ? m_files.replace(login_name, "allowed") : m_files.remove(login_name);
    if (stored.is_error())
        log("facebook stand-in: " + stored.error().message);
}

void WebPlatform::graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields)
{
    // The request waits in the outbox, which the page's menu shows.
    auto const* outbox = m_files.contents(outbox_name);
    std::string lines = outbox ? *outbox : std::string();
    lines += graph_request_json(path, method, fields);
    lines += '\n';
    if (auto stored = m_files.replace(outbox_name, lines); stored.is_error())
        log("facebook stand-in: " + stored.error().message);
}

}

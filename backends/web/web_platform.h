#pragma once

#include "runtime/events.h"
#include "backends/device/notification_store.h"
#include "backends/device/seeded_random.h"
#include "backends/stand_ins/stand_in_ads.h"
#include "backends/stand_ins/stand_in_facebook.h"
#include "backends/web/web_file_store.h"
#include "backends/web/web_storage_report.h"
#include "platform/platform.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class PageHost;

// The system a browser's user agent names: iPhones, iPads and iPods are iOS,
// and so is a "Macintosh" with a touch screen (an iPad asking for desktop pages).
OperatingSystem operating_system_of(std::string_view user_agent, int touch_points);

// The time the page gave for the current frame.
class WebClock final : public Clock {
public:
    // The browser's time in milliseconds since 1970 and its time-zone offset
    // (minutes behind UTC, as the page's Date gives it).
    void set_time(double epoch_ms, int zone_offset_minutes);
    LocalTime now() const override;
    // Local time, microseconds since 30 December 1899.
    std::int64_t microseconds() const { return m_now_us; }

private:
    std::int64_t m_now_us { 0 };
};

class WebSystem final : public System {
public:
    WebSystem(PageHost& host, OperatingSystem system) : m_host(host), m_system(system) { }

    OperatingSystem operating_system() const override { return m_system; }
    void keep_awake() override;
    void play_sound(std::string_view sound) override;
    void open_link(std::string_view url) override;
    void log(std::string_view line) override;

private:
    PageHost& m_host;
    OperatingSystem m_system;
};

// The page's message boxes and question; it says when one is closed.
class WebDialogs final : public Dialogs {
public:
    explicit WebDialogs(PageHost& host) : m_host(host) { }

    void show_message(MessageKind, std::string_view text) override;
    int ask_integer(std::string_view prompt, long long preset) override;

    bool modal_open() const { return m_open_modals > 0; }
    void message_closed(MessageKind);

private:
    PageHost& m_host;
    int m_open_modals { 0 };
    int m_next_question { 1 };
};

// The app's platform in a browser page. Everything outside the app's canvas
// (dialogs, notifications, the stand-ins for the advert and the login) is the
// page's, reached through PageHost; what must outlive the page is kept in the
// browser's storage through the same host.
class WebPlatform final {
public:
    struct Options {
        std::string user_agent;
        int touch_points { 0 };
        std::uint64_t seed { 0 };
        // Whether this page holds the app's lock; a page that does not touches no stored file.
        FolderClaim folder { FolderClaim::Held };
    };
    WebPlatform(PageHost&, Options);
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform& platform() { return m_platform; }
    WebFileStore& files() { return m_files; }
    NotificationStore& notification_store() { return m_notifications; }
    StandInAds& ads() { return m_ads; }
    StandInFacebook& facebook() { return m_facebook; }
    WebClock& clock() { return m_clock; }
    WebDialogs& dialogs() { return m_dialogs; }
    WebStorageReport& storage_report() { return m_storage; }

    bool modal_open() const { return m_dialogs.modal_open(); }
    bool banner_shown() const { return m_ads.banner_shown(); }

    // Reminders that have come due, as the app's events, shown by the page
    // too. When several came due at once (the page was hidden or asleep),
    // only the most recent is delivered, the launch rule; the others lapse.
    std::vector<InputEvent> take_due_notifications();
    // While the page is hidden and runs no frames: shows the reminders that
    // have come due, once each, and leaves them pending.
    void show_due_notifications();
    // The user tapped a notification: a pending one is delivered now; one
    // already delivered only brought the page forward.
    std::optional<InputEvent> notification_clicked(int id);
    // Writes what changed (the pending notifications) to storage, and tells
    // the page whether everything is stored.
    void flush();

    // How long the stand-in interstitial takes to load.
    static constexpr std::chrono::microseconds interstitial_delay { 3'000'000 };

private:
    PageHost& m_host;
    WebFileStore m_files;
    SeededRandom m_random;
    WebClock m_clock;
    WebSystem m_system;
    WebDialogs m_dialogs;
    NotificationStore m_notifications;
    StandInAds m_ads;
    StandInFacebook m_facebook;
    WebStorageReport m_storage { [this](std::string_view line) { m_system.log(line); } };
    Platform m_platform;
    std::set<int> m_shown;
};

}

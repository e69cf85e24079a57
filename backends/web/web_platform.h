#pragma once

#include "backends/shared/notification_store.h"
#include "app/runtime/events.h"
#include "platform/platform.h"
#include "backends/shared/seeded_random.h"
#include "backends/web/web_file_store.h"
#include "backends/web/web_storage_report.h"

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

// The app's platform in a browser page. Everything outside the app's canvas
// (dialogs, notifications, the stand-ins for the advert and the login) is the
// page's, reached through PageHost; what must outlive the page is kept in the
// browser's storage through the same host.
class WebPlatform final
    : public Clock
    , public System
    , public Dialogs
    , public Notifications
    , public Ads
    , public Facebook {
public:
    struct Options {
        std::string user_agent;
        int touch_points { 0 };
        std::uint64_t seed { 0 };
        // Whether this page holds the app's lock; a page that does not touches no stored file.
        FolderClaim folder { FolderClaim::Held };
    };
    WebPlatform(PageHost&, Options);

    Platform& platform() { return m_platform; }
    WebFileStore& files() { return m_files; }
    NotificationStore& notification_store() { return m_notifications; }
    WebStorageReport& storage_report() { return m_storage; }

    // The clock reads the time the page gave for the current frame: the
    // browser's time in milliseconds since 1970 and its time-zone offset
    // (minutes behind UTC, as the page's Date gives it).
    void set_time(double epoch_ms, int zone_offset_minutes);

    bool modal_open() const { return m_open_modals > 0; }
    void message_closed(MessageKind);
    bool banner_shown() const { return m_banner; }
    void settle_login(bool allowed);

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

    static constexpr std::string_view outbox_name = "facebook_outbox.jsonl";
    static constexpr std::string_view login_name = "facebook_login.txt";

    // Clock
    LocalTime now() const override;
    // System
    OperatingSystem operating_system() const override { return m_system; }
    void keep_awake() override;
    void play_sound(std::string_view sound) override;
    void open_link(std::string_view url) override;
    void log(std::string_view line) override;
    // Dialogs
    void show_message(MessageKind, std::string_view text) override;
    int ask_integer(std::string_view prompt, long long preset) override;
    // Notifications
    int schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload) override;
    std::vector<int> pending() const override;
    void cancel(int id) override;
    // Ads
    void initialise(std::string_view banner_unit, std::string_view interstitial_unit) override;
    void add_banner() override;
    void load_interstitial() override;
    bool interstitial_ready() override;
    void show_interstitial() override;
    // Facebook
    void initialise() override;
    LoginStatus login_status() override { return m_login_status; }
    void log_in(const std::vector<std::string>& permissions) override;
    void graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields) override;

    // How long the stand-in interstitial takes to load.
    static constexpr std::int64_t interstitial_delay_us = 3'000'000;

private:
    PageHost& m_host;
    WebFileStore m_files;
    SeededRandom m_random;
    WebStorageReport m_storage { [this](std::string_view line) { log(line); } };
    Platform m_platform;
    OperatingSystem m_system;
    std::int64_t m_now_us { 0 }; // local time, microseconds since 30 December 1899
    NotificationStore m_notifications;
    std::set<int> m_shown;
    int m_open_modals { 0 };
    int m_next_question { 1 };
    bool m_banner { false };
    std::optional<std::int64_t> m_interstitial_ready_at;
    LoginStatus m_login_status { LoginStatus::Idle };
    bool m_login_open { false };
};

}

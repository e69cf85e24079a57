#pragma once

#include "backends/shared/logged_storage.h"
#include "backends/shared/notification_store.h"
#include "backends/desktop/overlays.h"
#include "platform/platform.h"
#include "backends/posix/posix_file_store.h"
#include "backends/posix/system_clock.h"
#include "backends/shared/seeded_random.h"

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvane {

class SoundPlayer;

// The app's platform on a desktop computer. The outside services are
// stand-ins that say what they are and never touch the network: dialogs,
// the login and the adverts are overlays the user answers in the window.
class DesktopPlatform final
    : public Clock
    , public System
    , public Dialogs
    , public Notifications
    , public Ads
    , public Facebook {
public:
    struct Options {
        std::string data_dir;
        // The system's local time when not given.
        const Clock* clock { nullptr };
        // Silent when not given.
        SoundPlayer* sound { nullptr };
        // How long an interstitial takes to load.
        std::chrono::milliseconds interstitial_delay { 3000 };
        std::uint64_t seed { std::random_device {}() };
    };
    explicit DesktopPlatform(Options);
    ~DesktopPlatform() override;

    Platform& platform() { return m_platform; }
    Overlays& overlays() { return m_overlays; }
    const Overlays& overlays() const { return m_overlays; }
    bool banner_shown() const { return m_banner; }
    NotificationStore& notification_store() { return m_notifications; }
    const std::string& data_dir() const { return m_data_dir; }

    // What the user answered in an overlay, turned into the service's state or the app's event.
    std::optional<InputEvent> settle(const OverlayOutcome&);
    // Notifications that have come due, as the app's events; a desktop
    // notification shows each where the system offers one.
    std::vector<InputEvent> take_due_notifications();
    // Writes what changed (the pending notifications) to disk.
    void flush();
    // Collects the desktop notifiers that have exited, so that none is left a zombie.
    void reap_notifiers();

    static constexpr std::string_view outbox_name = "facebook_outbox.jsonl";
    // Holds `allowed_login` while an allowed login is remembered.
    static constexpr std::string_view login_name = "facebook_login.txt";
    static constexpr std::string_view allowed_login = "allowed\n";

    // Clock
    LocalTime now() const override;
    // System
    OperatingSystem operating_system() const override;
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

private:
    enum class LoginMemory { Allowed, Forgotten };
    void remember_login(LoginMemory);

    std::string m_data_dir;
    PosixFileStore m_files;
    SeededRandom m_random;
    LoggedStorage m_storage { *this };
    Platform m_platform;
    const Clock* m_clock;
    SoundPlayer* m_sound;
    std::chrono::milliseconds m_interstitial_delay;
    Overlays m_overlays;
    NotificationStore m_notifications;
    int m_next_question { 1 };
    bool m_banner { false };
    std::optional<std::chrono::steady_clock::time_point> m_interstitial_ready_at;
    LoginStatus m_login_status { LoginStatus::Idle };
    std::vector<int> m_children; // notifiers not yet reaped
};

}

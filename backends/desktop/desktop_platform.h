#pragma once

#include "backends/desktop/overlays.h"
#include "backends/posix/posix_file_store.h"
#include "backends/desktop/desktop_storage.h"
#include "backends/shared/notification_store.h"
#include "backends/shared/seeded_random.h"
#include "backends/shared/stand_in_ads.h"
#include "backends/shared/stand_in_facebook.h"
#include "platform/platform.h"

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvane {

class SoundPlayer;

// The desktop's power, sound, links and log; a link that cannot be opened says so in passing.
class DesktopSystem final : public System {
public:
    explicit DesktopSystem(Overlays& overlays) : m_overlays(overlays) { }

    // Silent until given one.
    void set_sound(SoundPlayer* sound) { m_sound = sound; }
    // While SDL's video starts on another thread than the app's, keeping the
    // screen awake waits until it has started.
    enum class Video { Started, Starting };
    void set_video(Video);

    OperatingSystem operating_system() const override;
    void keep_awake() override;
    void play_sound(std::string_view sound) override;
    void open_link(std::string_view url) override;
    void log(std::string_view line) override;

private:
    Overlays& m_overlays;
    SoundPlayer* m_sound { nullptr };
    Video m_video { Video::Started };
    bool m_awake_wanted { false };
};

// Message boxes and questions as overlays the user answers in the window.
class DesktopDialogs final : public Dialogs {
public:
    explicit DesktopDialogs(Overlays& overlays) : m_overlays(overlays) { }

    void show_message(MessageKind, std::string_view text) override;
    int ask_integer(std::string_view prompt, long long preset) override;

private:
    Overlays& m_overlays;
    int m_next_question { 1 };
};

// The app's platform on a desktop computer. The outside services are
// stand-ins that say what they are and never touch the network: dialogs,
// the login and the adverts are overlays the user answers in the window.
class DesktopPlatform final {
public:
    struct Options {
        std::string data_dir;
        // The system's local time when not given.
        Clock* clock { nullptr };
        // Silent when not given.
        SoundPlayer* sound { nullptr };
        // How long an interstitial takes to load.
        std::chrono::milliseconds interstitial_delay { 3000 };
        std::uint64_t seed { std::random_device {}() };
    };
    // Claims the data folder, and reads what the app left there only once it is held.
    explicit DesktopPlatform(Options);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    Platform& platform() { return m_platform; }
    const ErrorOr<FolderClaim>& folder_claim() const { return m_claim; }
    Overlays& overlays() { return m_overlays; }
    const Overlays& overlays() const { return m_overlays; }
    bool banner_shown() const { return m_ads.banner_shown(); }
    NotificationStore& notification_store() { return m_notifications; }
    StandInAds& ads() { return m_ads; }
    StandInFacebook& facebook() { return m_facebook; }
    DesktopSystem& system() { return m_system; }
    const std::string& data_dir() const { return m_data_dir; }

    // What the user answered in an overlay, turned into the service's state or the app's event.
    std::optional<InputEvent> settle(const OverlayOutcome&);
    // Notifications that have come due, as the app's events; a desktop
    // notification shows each where the system offers one.
    std::vector<InputEvent> take_due_notifications();
    // Writes what changed (the pending notifications) to disk.
    void flush();
    // The steady clock's time of the frame about to run, which the advert stand-in reads: a frame
    // run late, after the window slept, reads the time of its slot, so that the advert's
    // readiness is first read in the frame it would be had the window not slept. Until set, now.
    void set_frame_time(std::chrono::steady_clock::time_point at) { m_frame_time = at; }
    // How long until a service's status may change: the advert ready, a notification due.
    std::optional<std::chrono::microseconds> until_service_change();
    // Collects the desktop notifiers that have exited, so that none is left a zombie.
    void reap_notifiers();

private:
    // The stand-ins' dialogs are overlays; the banner is drawn from banner_shown().
    class OverlayViews final : public AdvertView, public LoginView {
    public:
        explicit OverlayViews(Overlays& overlays) : m_overlays(overlays) { }
        void show_banner() override { }
        void show_interstitial() override { m_overlays.push_interstitial(); }
        void ask_login(std::string_view permissions) override { m_overlays.push_login(permissions); }

    private:
        Overlays& m_overlays;
    };

    std::string m_data_dir;
    PosixFileStore m_files;
    ErrorOr<FolderClaim> m_claim;
    Clock& m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_frame_time;
    SeededRandom m_random;
    Overlays m_overlays;
    OverlayViews m_views { m_overlays };
    DesktopSystem m_system { m_overlays };
    DesktopDialogs m_dialogs { m_overlays };
    NotificationStore m_notifications;
    StandInAds m_ads;
    StandInFacebook m_facebook;
    DesktopStorage m_storage { m_overlays, m_system, m_data_dir };
    Platform m_platform;
    std::vector<int> m_children; // notifiers not yet reaped
};

}

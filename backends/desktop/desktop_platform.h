#pragma once

#include "backends/desktop/overlays.h"
#include "backends/device/coach_setting.h"
#include "backends/posix/posix_file_store.h"
#include "backends/desktop/desktop_storage.h"
#include "backends/device/notification_store.h"
#include "backends/device/seeded_random.h"
#include "backends/stand_ins/stand_in_ads.h"
#include "backends/stand_ins/stand_in_facebook.h"
#include "backends/reminders/desktop_notifier.h"
#include "backends/reminders/reminder_units.h"
#include "platform/platform.h"

#include <chrono>
#include <iostream>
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

// The coach's cues on the sound device: the chime, then the voice's clips, as
// the setting allows. Silent without a sound player.
class DesktopCues final : public Cues {
public:
    static constexpr std::string_view chime = "snd_chime";

    void set_sound(SoundPlayer* sound) { m_sound = sound; }
    void set_setting(CoachSetting setting) { m_setting = setting; }
    CoachSetting setting() const { return m_setting; }
    void cue(const Cue&) override;

private:
    SoundPlayer* m_sound { nullptr };
    CoachSetting m_setting { CoachSetting::VoiceAndChime };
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
        // How long a start waits for the data folder while another holds it: the
        // reminders' deliverer holds it for a moment as it shows one.
        std::chrono::milliseconds claim_wait { 0 };
        // Where due reminders are shown while the app runs; nowhere when not given.
        DesktopNotifier* notifier { nullptr };
        // The "Reminders: on/off" choice: off shows none, and leaves no units.
        bool reminders_on { true };
        // Where a change of the choice is kept (settings.conf); not kept when empty.
        std::string settings_folder;
        // The units that show reminders with the app closed, kept in step with
        // the pending ones; none are written when not given.
        std::optional<ReminderSchedule::Options> schedule;
        // How much of the coach's cues plays; the window reads it from settings.conf, kept there as `coach`.
        CoachSetting coach { CoachSetting::VoiceAndChime };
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
    Rescues& rescues() { return m_rescues; }
    const std::string& data_dir() const { return m_data_dir; }
    DesktopCues& cues() { return m_cues; }
    // The coach's key: the next setting, kept, and said in passing.
    void cycle_coach();

    // What the user answered in an overlay, turned into the service's state or the app's event.
    std::optional<InputEvent> settle(const OverlayOutcome&);
    // Notifications that have come due, as the app's events; each is shown
    // on the desktop's notification service too, while reminders are on.
    std::vector<InputEvent> take_due_notifications();
    // "Reminders: on/off" in the window: the choice is kept and said in a notice,
    // and the units follow at the next flush.
    void set_reminders(bool on);
    bool reminders_on() const { return m_reminders_on; }
    // Whether the user chose "Open Korvane" on one shown since the last call.
    bool take_open_request();
    // Writes what changed (the pending notifications) to disk, and the units
    // that show them with the app closed.
    void flush();
    // The steady clock's time of the frame about to run, which the advert stand-in reads: a frame
    // run late, after the window slept, reads the time of its slot, so that the advert's
    // readiness is first read in the frame it would be had the window not slept. Until set, now.
    void set_frame_time(std::chrono::steady_clock::time_point at) { m_frame_time = at; }
    // How long until a service's status may change: the advert ready, a notification due, a
    // shown one's click asked for again.
    std::optional<std::chrono::microseconds> until_service_change();
    ReminderSchedule* schedule() { return m_schedule ? &*m_schedule : nullptr; }

private:
    // Keeps a choice in the settings file; a failure is logged under `what` and told. False when not kept.
    bool keep_choice(std::string_view key, std::string_view value, std::string_view what);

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
    Rescues m_rescues { m_data_dir, std::cerr };
    DesktopStorage m_storage { m_overlays, m_system, m_data_dir, m_rescues };
    DesktopCues m_cues;
    Platform m_platform;
    DesktopNotifier* m_notifier;
    bool m_reminders_on;
    std::string m_settings_folder;
    std::optional<ReminderSchedule> m_schedule;
    std::optional<std::uint64_t> m_scheduled_revision;
    std::vector<std::uint32_t> m_shown; // on the desktop, not yet answered
    bool m_show_failed { false };
};

}

#pragma once

#include "app/runtime/runtime.h"
#include "platform/platform.h"
#include "backends/headless/headless_storage.h"
#include "backends/posix/posix_file_store.h"
#include "backends/shared/seeded_random.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// The app's platform with no window: every outside effect is printed as one
// line, and the driver plays the user, the clock and the outside services.
class HeadlessPlatform final
    : public Clock
    , public System
    , public Dialogs
    , public Notifications
    , public Ads
    , public Facebook
    , public RuntimeObserver {
public:
    struct Options {
        std::string data_dir;
        LocalTime start;
        OperatingSystem system { OperatingSystem::Other };
        std::uint64_t seed { 0 };
    };
    HeadlessPlatform(std::ostream& out, Options);

    Platform& platform() { return m_platform; }

    // The clock: each frame moves it on by 1/30 s. It stays within the years 1
    // to 9999, which a date of four digits holds: a move or a time beyond them
    // is refused (false), and frames stop at the last moment of 9999.
    void advance_frame() { ++m_frames; }
    [[nodiscard]] bool move_clock(std::int64_t microseconds);
    [[nodiscard]] bool set_clock(const LocalTime&);

    struct OpenMessage {
        MessageKind kind;
        std::string text;
    };
    bool modal_open() const;
    const std::vector<OpenMessage>& open_messages() const { return m_messages; }
    // Closes the topmost message box; false when none is open.
    bool dismiss();

    struct OpenQuestion {
        int id;
        std::string prompt;
        long long preset;
    };
    // The most recently asked question still open, if any.
    const OpenQuestion* open_question() const;
    void close_question(int id);
    bool banner_added() const { return m_banner_added; }

    struct PendingNotification {
        int id;
        LocalTime fire_at;
        std::string title;
        std::string body;
        std::string payload;
    };
    const std::vector<PendingNotification>& pending_notifications() const { return m_pending; }
    // Takes the one due first off the pending list.
    std::optional<PendingNotification> take_earliest_notification();

    void set_login_status(LoginStatus status) { m_login_status = status; }
    void set_interstitial_ready() { m_interstitial_ready = true; }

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
    bool interstitial_ready() override { return m_interstitial_ready; }
    void show_interstitial() override;
    // Facebook
    void initialise() override;
    LoginStatus login_status() override { return m_login_status; }
    void log_in(const std::vector<std::string>& permissions) override;
    void graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields) override;
    // RuntimeObserver
    void scene_started(SceneId, std::string_view name) override;
    void controller_created(std::string_view) override;
    void controller_ended(std::string_view) override;

private:
    std::ostream& m_out;
    PosixFileStore m_files;
    SeededRandom m_random;
    HeadlessStorage m_storage;
    Platform m_platform;
    OperatingSystem m_system;
    std::int64_t m_base_us { 0 };
    std::uint64_t m_frames { 0 };
    std::vector<OpenMessage> m_messages;
    std::vector<OpenQuestion> m_questions;
    int m_next_question { 1 };
    std::vector<PendingNotification> m_pending;
    int m_next_notification { 1 };
    LoginStatus m_login_status { LoginStatus::Idle };
    bool m_interstitial_ready { false };
    bool m_banner_added { false };
};

// Whether the clock can show the time: the years 1 to 9999.
bool clock_holds(const LocalTime&);

}

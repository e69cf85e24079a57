#pragma once

#include "runtime/runtime.h"
#include "platform/platform.h"
#include "backends/headless/headless_services.h"
#include "backends/headless/headless_storage.h"
#include "backends/posix/posix_file_store.h"
#include "backends/device/seeded_random.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace korvane {

// The app's platform with no window: every outside effect is printed as one
// line, and the driver plays the user, the clock and the outside services.
class HeadlessPlatform final : public RuntimeObserver {
public:
    struct Options {
        std::string data_dir;
        LocalTime start;
        OperatingSystem system { OperatingSystem::Other };
        std::uint64_t seed { 0 };
        // Where rescue files are told of; standard error when not given.
        std::ostream* err { nullptr };
    };
    // Claims the data folder; the app may start only while the claim is held.
    HeadlessPlatform(std::ostream& out, Options);

    Platform& platform() { return m_platform; }
    const ErrorOr<FolderClaim>& folder_claim() const { return m_claim; }
    bool folder_held() const { return !m_claim.is_error() && m_claim.value() == FolderClaim::Held; }

    HeadlessClock& clock() { return m_clock; }
    HeadlessDialogs& dialogs() { return m_dialogs; }
    HeadlessNotifications& notifications() { return m_notifications; }
    HeadlessAds& ads() { return m_ads; }
    HeadlessFacebook& facebook() { return m_facebook; }
    Rescues& rescues() { return m_rescues; }

    // What the driver's commands do.
    void advance_frame() { m_clock.advance_frame(); }
    [[nodiscard]] bool move_clock(std::int64_t microseconds) { return m_clock.move(microseconds); }
    [[nodiscard]] bool set_clock(const LocalTime& t) { return m_clock.set(t); }
    bool modal_open() const { return m_dialogs.modal_open(); }
    bool dismiss() { return m_dialogs.dismiss(); }
    const HeadlessDialogs::OpenQuestion* open_question() const { return m_dialogs.open_question(); }
    void close_question(int id) { m_dialogs.close_question(id); }
    auto take_earliest_notification() { return m_notifications.take_earliest(); }
    void set_login_status(LoginStatus status) { m_facebook.set_login_status(status); }
    void set_interstitial_ready() { m_ads.set_interstitial_ready(); }

    // RuntimeObserver
    void scene_started(SceneId, std::string_view name) override;
    void controller_created(std::string_view) override;
    void controller_ended(std::string_view) override;

private:
    std::ostream& m_out;
    PosixFileStore m_files;
    ErrorOr<FolderClaim> m_claim;
    HeadlessClock m_clock;
    HeadlessSystem m_system;
    SeededRandom m_random;
    HeadlessDialogs m_dialogs;
    HeadlessNotifications m_notifications;
    HeadlessAds m_ads;
    HeadlessFacebook m_facebook;
    Rescues m_rescues;
    HeadlessStorage m_storage;
    Platform m_platform;
};

}

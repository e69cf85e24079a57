#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// The headless platform's services: each prints its effects as lines, and
// the driver plays the user, the clock and the outside services through them.

// Each frame moves the clock on by 1/30 s. It stays within the years 1 to
// 9999, which a date of four digits holds: a move or a time beyond them is
// refused (false), and frames stop at the last moment of 9999.
class HeadlessClock final : public Clock {
public:
    explicit HeadlessClock(const LocalTime& start);

    LocalTime now() const override;
    void advance_frame() { ++m_frames; }
    [[nodiscard]] bool move(std::int64_t microseconds);
    [[nodiscard]] bool set(const LocalTime&);

private:
    std::int64_t m_base_us { 0 };
    std::uint64_t m_frames { 0 };
};

// Whether the clock can show the time: the years 1 to 9999.
bool clock_holds(const LocalTime&);

class HeadlessSystem final : public System {
public:
    HeadlessSystem(std::ostream& out, OperatingSystem system) : m_out(out), m_system(system) { }

    OperatingSystem operating_system() const override { return m_system; }
    void keep_awake() override;
    void play_sound(std::string_view sound) override;
    void open_link(std::string_view url) override;
    void log(std::string_view line) override;

private:
    std::ostream& m_out;
    OperatingSystem m_system;
};

class HeadlessCues final : public Cues {
public:
    explicit HeadlessCues(std::ostream& out) : m_out(out) { }
    void cue(const Cue&) override;

private:
    std::ostream& m_out;
};

class HeadlessDialogs final : public Dialogs {
public:
    explicit HeadlessDialogs(std::ostream& out) : m_out(out) { }

    struct OpenMessage {
        MessageKind kind;
        std::string text;
    };
    struct OpenQuestion {
        int id;
        std::string prompt;
        long long preset;
    };

    void show_message(MessageKind, std::string_view text) override;
    int ask_integer(std::string_view prompt, long long preset) override;

    bool modal_open() const;
    const std::vector<OpenMessage>& open_messages() const { return m_messages; }
    // Closes the topmost message box; false when none is open.
    bool dismiss();
    // The most recently asked question still open, if any.
    const OpenQuestion* open_question() const;
    void close_question(int id);

private:
    std::ostream& m_out;
    std::vector<OpenMessage> m_messages;
    std::vector<OpenQuestion> m_questions;
    int m_next_question { 1 };
};

class HeadlessNotifications final : public Notifications {
public:
    explicit HeadlessNotifications(std::ostream& out) : m_out(out) { }

    struct Pending {
        int id;
        LocalTime fire_at;
        std::string title;
        std::string body;
        std::string payload;
    };

    int schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload) override;
    std::vector<int> pending() const override;
    void cancel(int id) override;

    const std::vector<Pending>& pending_notifications() const { return m_pending; }
    // Takes the one due first off the pending list.
    std::optional<Pending> take_earliest();

private:
    std::ostream& m_out;
    std::vector<Pending> m_pending;
    int m_next_id { 1 };
};

class HeadlessAds final : public Ads {
public:
    explicit HeadlessAds(std::ostream& out) : m_out(out) { }

    void set_up(std::string_view banner_unit, std::string_view interstitial_unit) override;
    void add_banner() override;
    void load_interstitial() override;
    bool interstitial_ready() override { return m_interstitial_ready; }
    void show_interstitial() override;

    bool banner_added() const { return m_banner_added; }
    void set_interstitial_ready() { m_interstitial_ready = true; }

private:
    std::ostream& m_out;
    bool m_interstitial_ready { false };
    bool m_banner_added { false };
};

class HeadlessFacebook final : public Facebook {
public:
    explicit HeadlessFacebook(std::ostream& out) : m_out(out) { }

    void initialise_sdk() override;
    LoginStatus login_status() override { return m_status; }
    void log_in(const std::vector<std::string>& permissions) override;
    void graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields) override;

    void set_login_status(LoginStatus status) { m_status = status; }

private:
    std::ostream& m_out;
    LoginStatus m_status { LoginStatus::Idle };
};

}

#pragma once

#include "platform/calendar.h"
#include "backends/web/page_host.h"
#include "backends/web/web_session.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::testing {

// A page that keeps its storage in memory and writes down what the app asked of it.
class FakePage final : public PageHost {
public:
    std::optional<std::string> load(std::string_view key) override
    {
        ++loads;
        auto found = storage.find(std::string(key));
        return found == storage.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    ErrorOr<void> store(std::string_view key, std::string_view text) override
    {
        if (refuse_storage)
            return Error { "refused", refusal, "QuotaExceededError: the quota has been exceeded" };
        storage[std::string(key)] = std::string(text);
        return {};
    }
    void erase(std::string_view key) override { storage.erase(std::string(key)); }
    void keep_awake() override { }
    void play_sound(std::string_view) override { }
    void open_link(std::string_view) override { }
    void log(std::string_view line) override { logs.emplace_back(line); }
    void show_message(MessageKind kind, std::string_view text) override { messages.push_back({ kind, std::string(text) }); }
    void ask_integer(int id, std::string_view, long long) override { questions.push_back(id); }
    void show_notification(int id, std::string_view title, std::string_view) override { shown.push_back({ id, std::string(title) }); }
    void show_banner() override { }
    void show_interstitial() override { }
    void ask_login(std::string_view permissions) override { logins.emplace_back(permissions); }
    void show(Showing showing) override { showings.push_back(showing); }
    void keep_reminders(const std::vector<PendingReminder>& reminders) override { handed.push_back(reminders); }
    void show_storage(const StorageNotice& notice) override { storage_shown.push_back({ notice.state, notice.words }); }
    void show_set_aside(const SetAsideNotice& notice) override { set_asides.push_back(notice); }

    struct Message {
        MessageKind kind;
        std::string text;
    };
    struct StorageShown {
        StorageState state;
        std::string words;
        bool operator==(const StorageShown&) const = default;
    };
    struct Shown {
        int id;
        std::string title;
    };
    std::map<std::string, std::string> storage;
    int loads { 0 };
    bool refuse_storage { false };
    ErrorKind refusal { ErrorKind::DiskFull };
    std::vector<std::string> logs;
    std::vector<Message> messages;
    std::vector<int> questions;
    std::vector<Shown> shown;
    std::vector<std::string> logins;
    std::vector<Showing> showings;
    std::vector<StorageShown> storage_shown;
    std::vector<SetAsideNotice> set_asides;
    std::vector<std::vector<PendingReminder>> handed;
};

// The web app on a fake page, its clock in the page's terms (milliseconds
// since 1970, UTC): frame n of a launch runs n / 30 s after the launch.
class WebRun {
public:
    static constexpr double day_ms = 86'400'000.0;
    static double epoch_ms(int year, int month, int day, int hour, int minute)
    {
        return static_cast<double>(days_from_civil(year, month, day)) * day_ms + (hour * 60.0 + minute) * 60'000.0;
    }

    explicit WebRun(FakePage& page, double start_ms) : m_page(page) { launch(start_ms); }

    // A new page load on the same storage, as a reload or the next visit.
    void launch(double start_ms)
    {
        m_session.reset();
        m_session = std::make_unique<WebSession>(m_page, WebPlatform::Options { "Mozilla/5.0 (Linux; Android 14)", 5, 1 });
        m_start_ms = start_ms;
        m_frames = 0;
        m_session->start(start_ms, 0);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_session->frame(now_ms(++m_frames), 0);
    }
    void tap(double x, double y)
    {
        m_session->tap(x, y);
        frames(1);
    }
    void answer(double value)
    {
        m_session->answer(m_page.questions.back(), true, value);
        frames(1);
    }
    // From the main menu into the training, the first-run question answered: the workout overview.
    void answer_first_question()
    {
        frames(20);
        tap(320, 500);
        answer(25);
    }
    // Closes the app's message boxes, as the user's OK does.
    void dismiss()
    {
        for (auto const& message : m_page.messages)
            m_session->message_closed(message.kind);
        m_page.messages.clear();
    }
    double now_ms(long frame) const { return m_start_ms + frame * 1000.0 / 30; }
    double now() const { return now_ms(m_frames); }
    // Moves the page's clock on, as a page hidden for a while sees it.
    void skip(double ms) { m_start_ms += ms; }

    WebSession& session() { return *m_session; }
    std::string save_text() { return m_session->save_text(); }

private:
    FakePage& m_page;
    std::unique_ptr<WebSession> m_session;
    double m_start_ms { 0 };
    long m_frames { 0 };
};

}

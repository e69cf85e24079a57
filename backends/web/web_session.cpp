#include "backends/web/web_session.h"

#include "backends/web/draw_encoding.h"
#include "backends/web/progress_json.h"
#include "backends/shared/canvas_layout.h"
#include "backends/shared/driver_text.h"
#include "state/scenes.h"

#include <map>

namespace korvane {

namespace {

// One file held in memory, to try a save file with the app's own reader.
class TrialStore final : public FileStore {
public:
    explicit TrialStore(std::string_view text) : m_text(text) { }
    ErrorOr<FolderClaim> claim() override { return FolderClaim::Held; }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view) override
    {
        return std::optional<FileStamp> { FileStamp { static_cast<std::int64_t>(m_text.size()), 1, 1, 1 } };
    }
    ErrorOr<std::optional<std::string>> read(std::string_view) override { return std::optional<std::string> { m_text }; }
    ErrorOr<void> replace(std::string_view, std::string_view) override { return Error { "a trial store is read-only" }; }
    ErrorOr<void> remove(std::string_view) override { return Error { "a trial store is read-only" }; }
    ErrorOr<void> rename(std::string_view, std::string_view) override { return Error { "a trial store is read-only" }; }

private:
    std::string m_text;
};

}

bool is_save_file(std::string_view text, System& system)
{
    if (static_cast<std::int64_t>(text.size()) > FileStore::max_file_size || text.find('\0') != std::string_view::npos)
        return false;
    TrialStore store(text);
    SaveFile file(store, system);
    auto access = file.open();
    // The reminders' renewal time is written at the very first start.
    constexpr std::string_view missing = "\x01";
    return access.read_text("save1", "Push", missing) != missing;
}

WebSession::WebSession(PageHost& host, WebPlatform::Options options)
    : m_host(host)
    , m_platform(host, std::move(options))
    , m_app(m_platform.platform())
{
}

bool WebSession::start(double epoch_ms, int zone_offset_minutes)
{
    if (auto claim = m_platform.files().claim(); claim.is_error() || claim.value() != FolderClaim::Held) {
        m_platform.platform().system.log("another tab has the app; this one starts nothing");
        return false;
    }
    m_started = true;
    m_platform.clock().set_time(epoch_ms, zone_offset_minutes);
    auto opened = m_platform.notification_store().take_opened_at_launch(m_platform.platform().clock.now());
    m_app.start();
    if (opened)
        m_app.post(NotificationDelivered { opened->id });
    m_platform.flush();
    take_drawing();
    tell_showing();
    return true;
}

bool WebSession::frame(double epoch_ms, int zone_offset_minutes)
{
    if (!m_started)
        return false;
    m_platform.clock().set_time(epoch_ms, zone_offset_minutes);
    for (auto& event : m_platform.take_due_notifications())
        m_app.post(std::move(event));
    if (!m_platform.modal_open())
        m_app.run_frame();
    m_platform.flush();
    bool const changed = take_drawing();
    tell_showing();
    return changed;
}

void WebSession::tell_showing()
{
    auto const showing = m_app.runtime().scene() == scenes::rm_record ? Showing::Record : Showing::Other;
    if (showing == m_showing)
        return;
    m_showing = showing;
    m_host.show(showing);
}

bool WebSession::take_drawing()
{
    encode_draw_list(m_app.runtime().draw_list(), m_encoding);
    if (m_encoding == m_drawn && m_draw_version > 0)
        return false;
    m_drawn.swap(m_encoding);
    ++m_draw_version;
    return true;
}

void WebSession::tap(double x, double y)
{
    if (m_platform.modal_open() || (m_platform.banner_shown() && y >= banner_top))
        return;
    m_app.post(TapEvent { { x, y } });
}

void WebSession::answer(int question, bool confirmed, double value) { m_app.post(QuestionAnswer { question, confirmed, value }); }

void WebSession::notification_clicked(int id)
{
    if (auto delivered = m_platform.notification_clicked(id))
        m_app.post(std::move(*delivered));
    m_platform.flush();
}

void WebSession::show_due_notifications(double epoch_ms, int zone_offset_minutes)
{
    m_platform.clock().set_time(epoch_ms, zone_offset_minutes);
    m_platform.show_due_notifications();
}

std::uint64_t WebSession::frame_number() { return m_app.runtime().frame_number(); }

std::string_view WebSession::scene() { return m_app.runtime().scene_name(m_app.runtime().scene()); }

std::string WebSession::screen() { return screen_text(m_app.runtime().draw_list()); }

std::string WebSession::state() { return state_text(m_app.state()); }

std::string WebSession::save_text()
{
    auto const* text = m_platform.files().contents(SaveFile::default_name);
    return text ? *text : std::string();
}

bool WebSession::restore(std::string_view text)
{
    if (!is_save_file(text, m_platform.platform().system))
        return false;
    return !m_platform.files().replace(SaveFile::default_name, text).is_error();
}

std::string WebSession::outbox()
{
    auto const* text = m_platform.files().contents(StandInFacebook::outbox_name);
    return text ? *text : std::string();
}

std::string WebSession::progress()
{
    auto const record = read_training_record(m_app.save_file().read());
    return progress_json(record, progress_figures(record, m_platform.platform().clock.now()));
}

}

#include "backends/web/web_session.h"

#include "backends/web/draw_encoding.h"
#include "backends/web/progress_json.h"
#include "backends/device/canvas_layout.h"
#include "backends/text_forms/driver_text.h"
#include "platform/calendar.h"
#include "state/save_keys.h"
#include "state/save_text.h"
#include "state/scenes.h"
#include "runtime/number_text.h"

#include <algorithm>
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

// Whether the bytes are UTF-8 throughout: the page keeps texts as the
// browser's strings, which would change any other byte.
bool is_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto const lead = static_cast<unsigned char>(text[i]);
        std::size_t const length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto const next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The text of a file offered for restore as the app stores it, or why it cannot replace the record.
ErrorOr<std::string> offered_text(std::string bytes, System& system)
{
    if (static_cast<std::int64_t>(bytes.size()) > FileStore::max_file_size)
        return Error { "it is larger than 64 MiB, the largest save file Korvane reads" };
    auto text = whole_text(std::move(bytes));
    if (text.is_error())
        return Error { "it cannot be read whole: " + text.error().message };
    if (!is_utf8(text.value()))
        return Error { "it is not text in UTF-8 or in UTF-16 with a byte order mark" };
    if (!is_save_file(text.value(), system))
        return Error { "it is not a Korvane save file" };
    return text;
}

struct Counts {
    Whole days;
    Whole credit;
};

Counts counts_of(SaveFile& file)
{
    auto access = file.open();
    return { access.read_count(saved::save1, saved::day, 0), access.read_count(saved::save1, saved::credit, 0) };
}

// The same of a record given as its text, read as the app reads its file.
Counts counts_of_text(std::string_view text, System& system)
{
    TrialStore store(text);
    SaveFile file(store, system);
    return counts_of(file);
}

// The words for a write the browser refused, for the user.
Error refusal_of(const Error& error)
{
    if (auto const words = refusal_words(error.kind); !words.empty())
        return { std::string(words), error.kind, error.reason };
    return error;
}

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
    return access.read_text(saved::save1, saved::push, missing) != missing;
}

WebSession::WebSession(PageHost& host, WebPlatform::Options options)
    : m_host(host)
    , m_platform(host, std::move(options))
    , m_app(m_platform.platform())
{
}

void WebSession::start(double epoch_ms, int zone_offset_minutes)
{
    m_started = true;
    m_platform.clock().set_time(epoch_ms, zone_offset_minutes);
    auto opened = m_platform.notification_store().take_opened_at_launch(m_platform.platform().clock.now());
    m_app.start();
    if (opened)
        m_app.post(NotificationDelivered { opened->id });
    m_platform.flush();
    take_drawing();
    tell_showing();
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
    // A write that found the file edited from outside gives way to it at once.
    if (m_platform.files().take_changed_outside())
        m_app.save_file().retry();
    m_platform.flush();
    bool const changed = take_drawing();
    tell_showing();
    return changed;
}

std::optional<std::uint64_t> WebSession::frames_to_wake()
{
    auto const& runtime = m_app.runtime();
    auto const wake = runtime.next_wake_frame([](std::string_view, std::uint64_t) { return Runtime::no_wake; });
    if (wake == Runtime::no_wake)
        return std::nullopt;
    return wake - runtime.frame_number();
}

std::optional<double> WebSession::ms_to_service_change()
{
    std::optional<double> wait;
    if (auto ready = m_platform.ads().ready_in())
        wait = static_cast<double>(ready->count()) / 1000;
    if (auto due = m_platform.notification_store().next_due_us()) {
        double const until = static_cast<double>(*due - to_microseconds(m_platform.platform().clock.now())) / 1000;
        wait = std::min(wait.value_or(until), until);
    }
    if (wait)
        wait = std::max(*wait, 0.0);
    return wait;
}

void WebSession::tell_showing()
{
    auto const scene = m_app.runtime().scene();
    if (scene != m_scene) {
        m_came_from = m_scene;
        m_scene = scene;
    }
    // The record follows a finished day when it opens straight from the training.
    auto showing = Showing::Other;
    if (scene == scenes::rm_record)
        showing = m_came_from == scenes::rm_training ? Showing::DayRecord : Showing::Record;
    else if (scene == scenes::rm_start)
        showing = Showing::Menu;
    if (showing == m_showing)
        return;
    m_showing = showing;
    m_host.show(showing);
}

bool WebSession::take_drawing()
{
    // Compared as a list, and encoded only when it changed: a still screen is 30 frames a second.
    auto const& list = m_app.runtime().draw_list();
    if (m_draw_version > 0 && list.same_drawing(m_drawn_list))
        return false;
    m_drawn_list = list;
    encode_draw_list(list, m_drawn);
    ++m_draw_version;
    return true;
}

void WebSession::tap(double x, double y)
{
    if (m_platform.modal_open() || (m_platform.banner_shown() && y >= banner_top))
        return;
    m_app.post(TapEvent { { x, y } });
}

BackAction WebSession::back()
{
    BackAction const action = back_action(m_app.runtime().draw_list(), m_app.save_file().unstored());
    if (action.kind == BackAction::Kind::Press)
        tap(action.at.x, action.at.y);
    return action;
}

std::optional<std::uint64_t> WebSession::countdown_frames()
{
    DrawList const& list = m_app.runtime().draw_list();
    auto const end = list.countdown_end();
    if (!end)
        return std::nullopt;
    return *end > list.frame_number() ? *end - list.frame_number() : 0;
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

std::string WebSession::rescue_text() { return m_app.save_file().unstored_text().value_or(save_text()); }

void WebSession::retry_storage()
{
    if (!m_started)
        return;
    m_app.save_file().retry();
    if (m_platform.files().take_changed_outside())
        m_app.save_file().retry();
    m_platform.flush();
}

void WebSession::reminders_copy_refused(std::string_view kind, std::string reason)
{
    m_platform.storage_report().reminders_copy_refused(refusal_of_name(kind), std::move(reason));
    m_platform.flush();
}

void WebSession::reminders_copy_ok()
{
    m_platform.storage_report().reminders_copy_ok();
    m_platform.flush();
}

WebSession::RestoreOffer WebSession::offer_restore(std::string bytes)
{
    RestoreOffer offer;
    auto text = offered_text(std::move(bytes), m_platform.platform().system);
    if (text.is_error()) {
        offer.refusal = text.error().message;
        return offer;
    }
    auto const counts = counts_of_text(text.value(), m_platform.platform().system);
    auto const current = counts_of(m_app.save_file());
    offer.days = counts.days;
    offer.credit = counts.credit;
    offer.current_days = current.days;
    offer.current_credit = current.credit;
    return offer;
}

ErrorOr<void> WebSession::restore(std::string bytes)
{
    auto text = offered_text(std::move(bytes), m_platform.platform().system);
    if (text.is_error())
        return text.error();
    auto& files = m_platform.files();
    if (auto kept = files.replace(backup_name, rescue_text()); kept.is_error())
        return refusal_of(kept.error());
    if (auto restored = files.replace(SaveFile::default_name, text.value()); restored.is_error()) {
        (void)files.remove(backup_name);
        return refusal_of(restored.error());
    }
    // A new restore leaves nothing of an earlier undo to redo.
    (void)files.remove(undone_name);
    note_days_put_back(text.value());
    return {};
}

ErrorOr<void> WebSession::undo_restore()
{
    if (!can_undo_restore())
        return Error { "there is no restore to undo" };
    return swap_record(backup_name, undone_name);
}

ErrorOr<void> WebSession::redo_restore()
{
    if (!can_redo_restore())
        return Error { "there is no undone restore to redo" };
    return swap_record(undone_name, backup_name);
}

ErrorOr<void> WebSession::swap_record(std::string_view from, std::string_view keep_as)
{
    auto& files = m_platform.files();
    std::string const text = *files.contents(from);
    if (auto kept = files.replace(keep_as, rescue_text()); kept.is_error())
        return refusal_of(kept.error());
    if (auto put_back = files.replace(SaveFile::default_name, text); put_back.is_error()) {
        (void)files.remove(keep_as);
        return refusal_of(put_back.error());
    }
    (void)files.remove(from);
    note_days_put_back(text);
    return {};
}

// The training days of the record a restore, an undo or a redo put in place, to tell how many were
// trained since; a failure to keep it only leaves that unknown.
void WebSession::note_days_put_back(std::string_view record)
{
    (void)m_platform.files().replace(swap_days_file_name, std::to_string(counts_of_text(record, m_platform.platform().system).days));
}

bool WebSession::can_undo_restore() { return m_platform.files().contents(backup_name) != nullptr; }
bool WebSession::can_redo_restore() { return m_platform.files().contents(undone_name) != nullptr; }

WebSession::SwapOffer WebSession::swap_offer(bool redo)
{
    SwapOffer offer;
    auto& files = m_platform.files();
    auto const* kept = files.contents(redo ? undone_name : backup_name);
    if (!kept)
        return offer;
    offer.possible = true;
    offer.kept_days = counts_of_text(*kept, m_platform.platform().system).days;
    offer.current_days = counts_of(m_app.save_file()).days;
    auto const* put_back = files.contents(swap_days_file_name);
    auto const days_then = put_back ? read_whole<Whole>(*put_back) : std::nullopt;
    offer.since_days = days_then ? std::max<Whole>(0, offer.current_days - *days_then) : -1;
    return offer;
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

// The one place where C++ meets the page's script: the page's services as a
// PageHost, and the app as the class `WebApp` the script drives.
#include "runtime/number_text.h"
#include "backends/web/page_contract.h"
#include "backends/text_forms/driver_text.h"
#include "backends/web/page_host.h"
#include "backends/web/web_session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <limits>

namespace korvane {

namespace {

using emscripten::val;
namespace host = page_contract::host;
namespace web_app = page_contract::web_app;

val bytes_view(std::string_view text)
{
    return val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const unsigned char*>(text.data())));
}

// The page's object of services (app.js, `host`): every call passes texts as
// strings or byte views and numbers as numbers.
class JsPageHost final : public PageHost {
public:
    explicit JsPageHost(val page) : m_page(std::move(page)) { }

    // The page answers null, or the stored text as UTF-8 bytes, which are copied into the string at
    // once: a text converted as a string is walked a character at a time in script (4 ms for a
    // file of 10,000 days, at every write, which reads the file back to find an outside edit).
    std::optional<std::string> load(std::string_view key) override
    {
        val bytes = m_page.call<val>(host::load, std::string(key));
        if (bytes.isNull() || bytes.isUndefined())
            return std::nullopt;
        std::string text(bytes["length"].as<std::size_t>(), '\0');
        val(emscripten::typed_memory_view(text.size(), reinterpret_cast<unsigned char*>(text.data()))).call<void>("set", bytes);
        return text;
    }
    // The page answers null, or the browser's refusal as { kind, reason }, its kind named by refusal_name.
    ErrorOr<void> store(std::string_view key, std::string_view text) override
    {
        val refusal = m_page.call<val>(host::store, std::string(key), bytes_view(text));
        if (refusal.isNull() || refusal.isUndefined())
            return {};
        return Error { "the browser refused", refusal_of_name(refusal["kind"].as<std::string>()), refusal["reason"].as<std::string>() };
    }
    void erase(std::string_view key) override { m_page.call<void>(host::erase, std::string(key)); }

    void keep_awake() override { m_page.call<void>(host::keep_awake); }
    void play_sound(std::string_view sound) override { m_page.call<void>(host::play_sound, std::string(sound)); }
    // The driver's line names the cue; the clips are the voice's, in order; a rest's end vibrates.
    void cue(const Cue& cue) override
    {
        val words = val::array();
        for (auto const& word : cue.words)
            words.call<void>("push", word);
        bool const rest_end = cue.kind == CueKind::NextSet || cue.kind == CueKind::LastSet;
        m_page.call<void>(host::cue, cue_line(cue), words, cue.chime, rest_end, static_cast<double>(cue.frame));
    }
    void open_link(std::string_view url) override { m_page.call<void>(host::open_link, std::string(url)); }
    void log(std::string_view line) override { m_page.call<void>(host::log, std::string(line)); }

    void show_message(MessageKind kind, std::string_view text) override
    {
        m_page.call<void>(host::show_message, kind == MessageKind::Modal, std::string(text));
    }
    void ask_integer(int id, std::string_view prompt, long long preset) override
    {
        m_page.call<void>(host::ask_integer, id, std::string(prompt), static_cast<double>(preset));
    }
    void show_notification(int id, std::string_view title, std::string_view body) override
    {
        m_page.call<void>(host::show_notification, id, std::string(title), std::string(body));
    }
    void show_banner() override { m_page.call<void>(host::show_banner); }
    void show_interstitial() override { m_page.call<void>(host::show_interstitial); }
    void ask_login(std::string_view permissions) override { m_page.call<void>(host::ask_login, std::string(permissions)); }
    void show(Showing showing) override { m_page.call<void>(host::show, std::string(name_of(showing))); }
    void show_storage(const StorageNotice& notice) override
    {
        m_page.call<void>(host::show_storage, std::string(name_of(notice.state)), notice.words, notice.way_out);
    }
    // The set-aside copy as a string: it is the download's text, and once told it is the page's.
    void show_set_aside(const SetAsideNotice& notice) override
    {
        m_page.call<void>(host::show_set_aside, notice.words, notice.way_out, notice.file_name, notice.contents);
    }
    // As [{ id, fireAt, title, body, due }], fireAt in milliseconds since 1970, UTC.
    void keep_reminders(const std::vector<PendingReminder>& reminders) override
    {
        val list = val::array();
        for (auto const& reminder : reminders) {
            val entry = val::object();
            entry.set("id", reminder.id);
            entry.set("fireAt", reminder.fire_at_ms);
            entry.set("title", reminder.title);
            entry.set("body", reminder.body);
            entry.set("due", reminder.due);
            list.call<void>("push", entry);
        }
        m_page.call<void>(host::keep_reminders, list);
    }

private:
    val m_page;
};

WebPlatform::Options options_of(const val& options)
{
    WebPlatform::Options out;
    out.user_agent = options["userAgent"].as<std::string>();
    out.touch_points = options["touchPoints"].as<int>();
    out.seed = static_cast<std::uint64_t>(options["seed"].as<double>());
    return out;
}

// Times come from the page as milliseconds since 1970 with the time zone's
// offset in minutes, as its Date gives them. The page makes it only once it
// holds the app's claim.
class WebApp {
public:
    WebApp(val page, val options)
        : m_host(std::move(page))
        , m_session(m_host, options_of(options))
    {
    }

    void start(double epoch_ms, int zone) { m_session.start(epoch_ms, zone); }
    // The frame's number after it, doubled, plus one when its draw list changed: the page learns
    // both from its one call a frame.
    double frame(double epoch_ms, int zone)
    {
        bool const changed = m_session.frame(epoch_ms, zone);
        return static_cast<double>(m_session.frame_number()) * 2 + (changed ? 1 : 0);
    }
    void tap(double x, double y) { m_session.tap(x, y); }
    void answer(int id, bool confirmed, double value) { m_session.answer(id, confirmed, value); }
    // { kind: one of the contract's back kinds, question: the Leave card's words, unsaved: whether it
    // offers the save file's download }; a press has been made.
    val back()
    {
        BackAction const action = m_session.back();
        val out = val::object();
        out.set("kind", std::string(name_of(action.kind)));
        out.set("question", std::string(action.question));
        out.set("unsaved", action.unsaved);
        return out;
    }
    // Frames until the countdown on screen ends, or null.
    val countdown_frames()
    {
        auto const frames = m_session.countdown_frames();
        return frames ? val(static_cast<double>(*frames)) : val::null();
    }
    void message_closed(bool modal) { m_session.message_closed(modal ? MessageKind::Modal : MessageKind::Asynchronous); }
    void login_answered(bool allowed) { m_session.login_answered(allowed); }
    void notification_clicked(int id) { m_session.notification_clicked(id); }
    void show_due_notifications(double epoch_ms, int zone) { m_session.show_due_notifications(epoch_ms, zone); }

    bool modal_open() const { return m_session.modal_open(); }
    // Frames until the next one with work, and milliseconds until a service's status may change:
    // Infinity for none.
    double frames_to_wake()
    {
        auto const frames = m_session.frames_to_wake();
        return frames ? static_cast<double>(*frames) : std::numeric_limits<double>::infinity();
    }
    double ms_to_service_change() { return m_session.ms_to_service_change().value_or(std::numeric_limits<double>::infinity()); }
    double draw_version() const { return static_cast<double>(m_session.draw_version()); }
    // A view into the app's memory: read it before calling the app again.
    val draw_bytes() const
    {
        auto bytes = m_session.draw_bytes();
        return val(emscripten::typed_memory_view(bytes.size(), bytes.data()));
    }
    double frame_number() { return static_cast<double>(m_session.frame_number()); }
    std::string scene() { return std::string(m_session.scene()); }
    std::string screen() { return m_session.screen(); }
    std::string state() { return m_session.state(); }
    std::string save_text() { return m_session.save_text(); }
    void prepare_reads() { m_session.app().save_file().prepare_reads(); }
    std::string rescue_text() { return m_session.rescue_text(); }
    void retry_storage() { m_session.retry_storage(); }
    void reminders_copy_refused(std::string kind, std::string reason) { m_session.reminders_copy_refused(kind, std::move(reason)); }
    void reminders_copy_ok() { m_session.reminders_copy_ok(); }
    double restore_limit() const { return static_cast<double>(FileStore::max_file_size); }
    // The file's bytes (an ArrayBuffer or a Uint8Array) as the app reads them, against the record now.
    val offer_restore(std::string bytes)
    {
        auto const offer = m_session.offer_restore(std::move(bytes));
        val out = val::object();
        out.set("refusal", offer.refusal);
        out.set("days", static_cast<double>(offer.days));
        out.set("credit", static_cast<double>(offer.credit));
        out.set("currentDays", static_cast<double>(offer.current_days));
        out.set("currentCredit", static_cast<double>(offer.current_credit));
        return out;
    }
    // An empty text when done, or why not.
    std::string restore(std::string bytes) { return failure_of(m_session.restore(std::move(bytes))); }
    std::string undo_restore() { return failure_of(m_session.undo_restore()); }
    bool can_undo_restore() { return m_session.can_undo_restore(); }
    std::string redo_restore() { return failure_of(m_session.redo_restore()); }
    bool can_redo_restore() { return m_session.can_redo_restore(); }
    // What an undo (or a redo) of the last restore would put back and drop.
    val swap_offer(bool redo)
    {
        auto const offer = m_session.swap_offer(redo);
        val out = val::object();
        out.set("possible", offer.possible);
        out.set("keptDays", static_cast<double>(offer.kept_days));
        out.set("currentDays", static_cast<double>(offer.current_days));
        out.set("sinceDays", static_cast<double>(offer.since_days));
        return out;
    }
    std::string outbox() { return m_session.outbox(); }
    std::string progress() { return m_session.progress(); }

private:
    static std::string failure_of(const ErrorOr<void>& done) { return done ? std::string() : done.error().message; }

    JsPageHost m_host;
    WebSession m_session;
};

// A field's text checked by the app's rule for a typed whole number:
// { value: the number, or null; message: what the field says, or ""; refused: whether the text
// cannot become a whole number as it is }.
val read_typed_whole_for_page(const std::string& text)
{
    TypedWhole const typed = read_typed_whole(text);
    val out = val::object();
    out.set("value", typed.whole() ? val(typed.value) : val::null());
    out.set("message", std::string(typed_whole_message(typed)));
    out.set("refused", typed.refused());
    return out;
}

}

EMSCRIPTEN_BINDINGS(korvane)
{
    emscripten::function(web_app::read_typed_whole, &read_typed_whole_for_page);
    emscripten::class_<WebApp>(web_app::app_class)
        .constructor<emscripten::val, emscripten::val>()
        .function(web_app::start, &WebApp::start)
        .function(web_app::frame, &WebApp::frame)
        .function(web_app::tap, &WebApp::tap)
        .function(web_app::answer, &WebApp::answer)
        .function(web_app::back, &WebApp::back)
        .function(web_app::countdown_frames, &WebApp::countdown_frames)
        .function(web_app::message_closed, &WebApp::message_closed)
        .function(web_app::login_answered, &WebApp::login_answered)
        .function(web_app::notification_clicked, &WebApp::notification_clicked)
        .function(web_app::show_due_notifications, &WebApp::show_due_notifications)
        .function(web_app::modal_open, &WebApp::modal_open)
        .function(web_app::frames_to_wake, &WebApp::frames_to_wake)
        .function(web_app::ms_to_service_change, &WebApp::ms_to_service_change)
        .function(web_app::draw_version, &WebApp::draw_version)
        .function(web_app::draw_bytes, &WebApp::draw_bytes)
        .function(web_app::frame_number, &WebApp::frame_number)
        .function(web_app::scene, &WebApp::scene)
        .function(web_app::screen, &WebApp::screen)
        .function(web_app::state, &WebApp::state)
        .function(web_app::save_text, &WebApp::save_text)
        .function(web_app::prepare_reads, &WebApp::prepare_reads)
        .function(web_app::rescue_text, &WebApp::rescue_text)
        .function(web_app::retry_storage, &WebApp::retry_storage)
        .function(web_app::reminders_copy_refused, &WebApp::reminders_copy_refused)
        .function(web_app::reminders_copy_ok, &WebApp::reminders_copy_ok)
        .function(web_app::restore_limit, &WebApp::restore_limit)
        .function(web_app::offer_restore, &WebApp::offer_restore)
        .function(web_app::restore, &WebApp::restore)
        .function(web_app::undo_restore, &WebApp::undo_restore)
        .function(web_app::can_undo_restore, &WebApp::can_undo_restore)
        .function(web_app::swap_offer, &WebApp::swap_offer)
        .function(web_app::redo_restore, &WebApp::redo_restore)
        .function(web_app::can_redo_restore, &WebApp::can_redo_restore)
        .function(web_app::outbox, &WebApp::outbox)
        .function(web_app::progress, &WebApp::progress);
}

}

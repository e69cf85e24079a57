// The one place where C++ meets the page's script: the page's services as a
// PageHost, and the app as the class `WebApp` the script drives.
#include "runtime/number_text.h"
#include "backends/web/page_host.h"
#include "backends/web/web_session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <limits>

namespace korvane {

namespace {

using emscripten::val;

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
        val bytes = m_page.call<val>("load", std::string(key));
        if (bytes.isNull() || bytes.isUndefined())
            return std::nullopt;
        std::string text(bytes["length"].as<std::size_t>(), '\0');
        val(emscripten::typed_memory_view(text.size(), reinterpret_cast<unsigned char*>(text.data()))).call<void>("set", bytes);
        return text;
    }
    // The page answers null, or the browser's refusal as { kind: 'full' | 'blocked' | 'other', reason }.
    ErrorOr<void> store(std::string_view key, std::string_view text) override
    {
        val refusal = m_page.call<val>("store", std::string(key), bytes_view(text));
        if (refusal.isNull() || refusal.isUndefined())
            return {};
        auto const kind = refusal["kind"].as<std::string>();
        return Error { "the browser refused", kind == "full" ? ErrorKind::DiskFull : kind == "blocked" ? ErrorKind::ReadOnly : ErrorKind::Other,
            refusal["reason"].as<std::string>() };
    }
    void erase(std::string_view key) override { m_page.call<void>("erase", std::string(key)); }

    void keep_awake() override { m_page.call<void>("keepAwake"); }
    void play_sound(std::string_view sound) override { m_page.call<void>("playSound", std::string(sound)); }
    void open_link(std::string_view url) override { m_page.call<void>("openLink", std::string(url)); }
    void log(std::string_view line) override { m_page.call<void>("log", std::string(line)); }

    void show_message(MessageKind kind, std::string_view text) override
    {
        m_page.call<void>("showMessage", kind == MessageKind::Modal, std::string(text));
    }
    void ask_integer(int id, std::string_view prompt, long long preset) override
    {
        m_page.call<void>("askInteger", id, std::string(prompt), static_cast<double>(preset));
    }
    void show_notification(int id, std::string_view title, std::string_view body) override
    {
        m_page.call<void>("showNotification", id, std::string(title), std::string(body));
    }
    void show_banner() override { m_page.call<void>("showBanner"); }
    void show_interstitial() override { m_page.call<void>("showInterstitial"); }
    void ask_login(std::string_view permissions) override { m_page.call<void>("askLogin", std::string(permissions)); }
    void show(Showing showing) override { m_page.call<void>("show", std::string(name_of(showing))); }
    void show_storage(StorageState state, std::string_view reason) override
    {
        m_page.call<void>("showStorage", std::string(name_of(state)), std::string(reason));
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
    out.folder = options["lockHeld"].as<bool>() ? FolderClaim::Held : FolderClaim::InUse;
    return out;
}

// Times come from the page as milliseconds since 1970 with the time zone's
// offset in minutes, as its Date gives them.
class WebApp {
public:
    WebApp(val page, val options)
        : m_host(std::move(page))
        , m_session(m_host, options_of(options))
    {
    }

    bool start(double epoch_ms, int zone) { return m_session.start(epoch_ms, zone); }
    // The frame's number after it, doubled, plus one when its draw list changed: the page learns
    // both from its one call a frame.
    double frame(double epoch_ms, int zone)
    {
        bool const changed = m_session.frame(epoch_ms, zone);
        return static_cast<double>(m_session.frame_number()) * 2 + (changed ? 1 : 0);
    }
    void tap(double x, double y) { m_session.tap(x, y); }
    void answer(int id, bool confirmed, double value) { m_session.answer(id, confirmed, value); }
    // { kind: 'press' | 'leave' | 'ask', question: the Leave card's words, unsaved: whether it
    // offers the save file's download }; a press has been made.
    val back()
    {
        BackAction const action = m_session.back();
        val out = val::object();
        out.set("kind", std::string(action.kind == BackAction::Kind::Press ? "press" : action.kind == BackAction::Kind::LeaveApp ? "leave" : "ask"));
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
    emscripten::function("readTypedWhole", &read_typed_whole_for_page);
    emscripten::class_<WebApp>("WebApp")
        .constructor<emscripten::val, emscripten::val>()
        .function("start", &WebApp::start)
        .function("frame", &WebApp::frame)
        .function("tap", &WebApp::tap)
        .function("answer", &WebApp::answer)
        .function("back", &WebApp::back)
        .function("countdownFrames", &WebApp::countdown_frames)
        .function("messageClosed", &WebApp::message_closed)
        .function("loginAnswered", &WebApp::login_answered)
        .function("notificationClicked", &WebApp::notification_clicked)
        .function("showDueNotifications", &WebApp::show_due_notifications)
        .function("modalOpen", &WebApp::modal_open)
        .function("framesToWake", &WebApp::frames_to_wake)
        .function("msToServiceChange", &WebApp::ms_to_service_change)
        .function("drawVersion", &WebApp::draw_version)
        .function("drawBytes", &WebApp::draw_bytes)
        .function("frameNumber", &WebApp::frame_number)
        .function("scene", &WebApp::scene)
        .function("screen", &WebApp::screen)
        .function("state", &WebApp::state)
        .function("saveText", &WebApp::save_text)
        .function("prepareReads", &WebApp::prepare_reads)
        .function("rescueText", &WebApp::rescue_text)
        .function("retryStorage", &WebApp::retry_storage)
        .function("restoreLimit", &WebApp::restore_limit)
        .function("offerRestore", &WebApp::offer_restore)
        .function("restore", &WebApp::restore)
        .function("undoRestore", &WebApp::undo_restore)
        .function("canUndoRestore", &WebApp::can_undo_restore)
        .function("outbox", &WebApp::outbox)
        .function("progress", &WebApp::progress);
}

}

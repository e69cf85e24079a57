#pragma once

#include "app/app.h"
#include "app/back.h"
#include "runtime/draw_list.h"
#include "runtime/scene_id.h"
#include "backends/web/page_host.h"
#include "backends/web/web_platform.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The app in a browser page, apart from the browser: the page's script drives
// it through the bindings, and the tests drive it the same way.
class WebSession {
public:
    WebSession(PageHost&, WebPlatform::Options);

    // The launch: the reminder that came due while the page was closed, if
    // any, is taken before the app starts and delivered in its first frame.
    void start(double epoch_ms, int zone_offset_minutes);
    // One frame at the given time, unless a modal message box holds the app.
    // True when the draw list differs from the last frame's.
    bool frame(double epoch_ms, int zone_offset_minutes);

    // A press on the canvas, in canvas units; the banner strip keeps its own.
    void tap(double x, double y);
    // The system's Back, when no dialog of the page is open: the screen's way back is pressed
    // here; the page leaves, or asks with the card's words, as the answer says.
    BackAction back();
    // How many frames after the last one drawn the countdown on screen ends, while one runs.
    std::optional<std::uint64_t> countdown_frames();
    void answer(int question, bool confirmed, double value);
    void message_closed(MessageKind kind) { m_platform.dialogs().message_closed(kind); }
    void login_answered(bool allowed) { m_platform.facebook().answer(allowed ? LoginChoice::Allow : LoginChoice::Deny); }
    void notification_clicked(int id);
    // While hidden: reminders due by now are shown, and wait for the next frames.
    void show_due_notifications(double epoch_ms, int zone_offset_minutes);

    bool modal_open() const { return m_platform.modal_open(); }
    // How long the page may sleep after the last frame: the frames until the next one with work
    // (see Runtime::next_wake_frame), animated images aside, since the page paces those as it
    // draws them; and the milliseconds until a service's status may change (the advert ready, a
    // reminder due). None when nothing will until input comes.
    std::optional<std::uint64_t> frames_to_wake();
    std::optional<double> ms_to_service_change();
    // The last frame's draw list, encoded (see draw_encoding.h), and a count
    // that moves on each time it changes.
    std::span<const std::uint8_t> draw_bytes() const { return m_drawn; }
    std::uint64_t draw_version() const { return m_draw_version; }

    std::uint64_t frame_number();
    std::string_view scene();
    std::string screen();
    std::string state();

    // The save file's text as stored, empty when there is none.
    std::string save_text();
    // The save file as the app holds it, with the changes that wait for
    // storage: what the page offers to download while storing fails.
    std::string rescue_text();
    // Tries at once to store what waits (the page's "Try again", the page hidden).
    void retry_storage();
    // The page's copy of the pending reminders was refused by the browser (`kind` as the contract's
    // refusals name it), or written again; told to the page at once.
    void reminders_copy_refused(std::string_view kind, std::string reason);
    void reminders_copy_ok();

    // What a file offered for restore holds, read as the app reads its own
    // save file, against the record it would replace.
    struct RestoreOffer {
        std::string refusal; // why it cannot replace the record; empty when it can
        Whole days { 0 };
        Whole credit { 0 };
        Whole current_days { 0 };
        Whole current_credit { 0 };
    };
    RestoreOffer offer_restore(std::string bytes);
    // Replaces the save file with the file's bytes when it is one the app
    // reads (UTF-8, or UTF-16 with a byte order mark), keeping the record it
    // replaces under `backup_name`; the error says why not, and nothing is
    // changed then. The page reloads after a restore.
    ErrorOr<void> restore(std::string bytes);
    // Puts back the record the last restore replaced, keeping the record it replaces under
    // `undone_name`, so that redo_restore() puts that back in turn (and keeps the one it replaces
    // for the next undo).
    ErrorOr<void> undo_restore();
    ErrorOr<void> redo_restore();
    bool can_undo_restore();
    bool can_redo_restore();
    static constexpr std::string_view backup_name = backup_file_name;
    static constexpr std::string_view undone_name = undone_file_name;

    // What an undo (or a redo) would put back, against the record now: the training days of each,
    // and those trained since the restore (or the undo) that it drops, -1 when that is not known.
    struct SwapOffer {
        bool possible { false };
        Whole kept_days { 0 };
        Whole current_days { 0 };
        Whole since_days { 0 };
    };
    SwapOffer swap_offer(bool redo);

    std::string outbox();
    // The training record with its streak and best day as of the app's clock
    // (see progress_json.h); it only reads the save file.
    std::string progress();

    App& app() { return m_app; }
    WebPlatform& platform() { return m_platform; }

private:
    bool take_drawing();
    void tell_showing();
    // The record under `from` put back, the one it replaces kept under `keep_as`.
    ErrorOr<void> swap_record(std::string_view from, std::string_view keep_as);
    void note_days_put_back(std::string_view record);

    PageHost& m_host;
    WebPlatform m_platform;
    App m_app;
    std::vector<std::uint8_t> m_drawn;
    DrawList m_drawn_list;
    std::uint64_t m_draw_version { 0 };
    bool m_started { false };
    std::optional<Showing> m_showing;
    std::optional<SceneId> m_scene;
    std::optional<SceneId> m_came_from;
};

// Whether a text is a save file as the app writes one: it parses and holds
// the values the app stores at its first start.
bool is_save_file(std::string_view text, System&);

}

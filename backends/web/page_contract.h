#pragma once

#include "app/back.h"
#include "backends/device/notification_store.h"
#include "backends/stand_ins/stand_in_facebook.h"
#include "platform/result.h"
#include "state/save_file.h"

#include <array>
#include <string>
#include <string_view>

// The seam between the app's module and the page's script, declared once: the names of the
// methods each side calls on the other, what the app tells the page by name (what is showing, how
// storing goes), how the page names a write the browser refused, and the keys the app's files have
// in the browser's storage. The bindings call and bind by these names; the web build writes them
// for the page as contract.js (page_facts.h), which the page's modules and the web tests read.
namespace korvane::page_contract {

// What the app calls on the page's host object.
namespace host {
inline constexpr char load[] = "load";
inline constexpr char store[] = "store";
inline constexpr char erase[] = "erase";
inline constexpr char keep_awake[] = "keepAwake";
inline constexpr char play_sound[] = "playSound";
inline constexpr char cue[] = "cue";
inline constexpr char open_link[] = "openLink";
inline constexpr char log[] = "log";
inline constexpr char show_message[] = "showMessage";
inline constexpr char ask_integer[] = "askInteger";
inline constexpr char show_notification[] = "showNotification";
inline constexpr char keep_reminders[] = "keepReminders";
inline constexpr char show_banner[] = "showBanner";
inline constexpr char show_interstitial[] = "showInterstitial";
inline constexpr char ask_login[] = "askLogin";
inline constexpr char show[] = "show";
inline constexpr char show_storage[] = "showStorage";
inline constexpr char show_set_aside[] = "showSetAside";
}
inline constexpr std::array<const char*, 18> host_methods { host::load, host::store, host::erase, host::keep_awake,
    host::play_sound, host::cue, host::open_link, host::log, host::show_message, host::ask_integer, host::show_notification,
    host::keep_reminders, host::show_banner, host::show_interstitial, host::ask_login, host::show, host::show_storage,
    host::show_set_aside };

// What the page calls on the module: one function, and the class of the running app.
namespace web_app {
inline constexpr char read_typed_whole[] = "readTypedWhole";
inline constexpr char app_class[] = "WebApp";
inline constexpr char start[] = "start";
inline constexpr char frame[] = "frame";
inline constexpr char tap[] = "tap";
inline constexpr char answer[] = "answer";
inline constexpr char back[] = "back";
inline constexpr char countdown_frames[] = "countdownFrames";
inline constexpr char message_closed[] = "messageClosed";
inline constexpr char login_answered[] = "loginAnswered";
inline constexpr char notification_clicked[] = "notificationClicked";
inline constexpr char show_due_notifications[] = "showDueNotifications";
inline constexpr char modal_open[] = "modalOpen";
inline constexpr char frames_to_wake[] = "framesToWake";
inline constexpr char ms_to_service_change[] = "msToServiceChange";
inline constexpr char draw_version[] = "drawVersion";
inline constexpr char draw_bytes[] = "drawBytes";
inline constexpr char frame_number[] = "frameNumber";
inline constexpr char scene[] = "scene";
inline constexpr char screen[] = "screen";
inline constexpr char state[] = "state";
inline constexpr char save_text[] = "saveText";
inline constexpr char prepare_reads[] = "prepareReads";
inline constexpr char rescue_text[] = "rescueText";
inline constexpr char retry_storage[] = "retryStorage";
inline constexpr char reminders_copy_refused[] = "remindersCopyRefused";
inline constexpr char reminders_copy_ok[] = "remindersCopyOk";
inline constexpr char restore_limit[] = "restoreLimit";
inline constexpr char offer_restore[] = "offerRestore";
inline constexpr char restore[] = "restore";
inline constexpr char undo_restore[] = "undoRestore";
inline constexpr char can_undo_restore[] = "canUndoRestore";
inline constexpr char swap_offer[] = "swapOffer";
inline constexpr char redo_restore[] = "redoRestore";
inline constexpr char can_redo_restore[] = "canRedoRestore";
inline constexpr char outbox[] = "outbox";
inline constexpr char progress[] = "progress";
}
inline constexpr std::array<const char*, 35> app_methods { web_app::start, web_app::frame, web_app::tap, web_app::answer,
    web_app::back, web_app::countdown_frames,
    web_app::message_closed, web_app::login_answered, web_app::notification_clicked, web_app::show_due_notifications,
    web_app::modal_open, web_app::frames_to_wake, web_app::ms_to_service_change, web_app::draw_version, web_app::draw_bytes, web_app::frame_number, web_app::scene, web_app::screen,
    web_app::state, web_app::save_text, web_app::prepare_reads, web_app::rescue_text, web_app::retry_storage,
    web_app::reminders_copy_refused, web_app::reminders_copy_ok,
    web_app::restore_limit, web_app::offer_restore, web_app::restore, web_app::undo_restore, web_app::can_undo_restore,
    web_app::swap_offer, web_app::redo_restore, web_app::can_redo_restore,
    web_app::outbox, web_app::progress };

}

namespace korvane {

// What the page is told of the screen, so that it acts on it without naming
// a scene: the training record's pages, visited from the main menu or reached
// at the end of a training day (where the page offers reminders); the main
// menu, where Back leaves the app; or any other.
enum class Showing { Other, Record, DayRecord, Menu };
inline constexpr std::array all_showings { Showing::Other, Showing::Record, Showing::DayRecord, Showing::Menu };

constexpr std::string_view name_of(Showing showing)
{
    switch (showing) {
    case Showing::Record: return "record";
    case Showing::DayRecord: return "day-record";
    case Showing::Menu: return "menu";
    case Showing::Other: break;
    }
    return "other";
}

// What Back does on the screen shown, as the page is told it: the app pressed the screen's way
// back, the page leaves, or it asks first with the app's words.
inline constexpr std::array all_back_kinds { BackAction::Kind::Press, BackAction::Kind::LeaveApp, BackAction::Kind::Ask };

constexpr std::string_view name_of(BackAction::Kind kind)
{
    switch (kind) {
    case BackAction::Kind::Press: return "press";
    case BackAction::Kind::LeaveApp: return "leave";
    case BackAction::Kind::Ask: break;
    }
    return "ask";
}

// What the page shows of the app's storage: nothing while everything is
// stored, or why changes wait in memory (the browser's storage for the site is
// full, it refuses writes, or another failure), or that the save file cannot
// be read whole, or, with the record stored, that the page's copy of the
// pending reminders, from which they are shown while it is closed, could not
// be written.
enum class StorageState { Stored, Full, Blocked, Failed, Unreadable, RemindersCopy };
inline constexpr std::array all_storage_states { StorageState::Stored, StorageState::Full, StorageState::Blocked,
    StorageState::Failed, StorageState::Unreadable, StorageState::RemindersCopy };

constexpr std::string_view name_of(StorageState state)
{
    switch (state) {
    case StorageState::Stored: return "stored";
    case StorageState::Full: return "full";
    case StorageState::Blocked: return "blocked";
    case StorageState::Failed: return "failed";
    case StorageState::Unreadable: return "unreadable";
    case StorageState::RemindersCopy: return "reminders-copy";
    }
    return "failed";
}

// How the page names a write the browser refused: "full" when the site's quota is used up,
// "blocked" when site data is blocked, "other" for anything else.
inline constexpr std::array all_refusals { ErrorKind::DiskFull, ErrorKind::ReadOnly, ErrorKind::Other };

constexpr std::string_view refusal_name(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::DiskFull: return "full";
    case ErrorKind::ReadOnly: return "blocked";
    case ErrorKind::Other: break;
    }
    return "other";
}

constexpr ErrorKind refusal_of_name(std::string_view name)
{
    for (ErrorKind const kind : all_refusals) {
        if (refusal_name(kind) == name)
            return kind;
    }
    return ErrorKind::Other;
}

// The files the app writes, each under a key of the browser's storage.
struct PageFile {
    std::string_view role; // the page's name for it
    std::string_view name;
};
inline constexpr std::string_view backup_file_name = "savedata.ini.before-restore";
inline constexpr std::string_view undone_file_name = "savedata.ini.before-undo";
inline constexpr std::string_view swap_days_file_name = "restore-days.txt";
inline constexpr std::array page_files { PageFile { "save", SaveFile::default_name },
    PageFile { "saveBackup", backup_file_name }, PageFile { "undoneBackup", undone_file_name },
    PageFile { "swapDays", swap_days_file_name }, PageFile { "notifications", NotificationStore::default_name },
    PageFile { "login", StandInFacebook::login_name }, PageFile { "outbox", StandInFacebook::outbox_name } };

inline std::string storage_key_of(std::string_view name) { return "korvane/" + std::string(name); }

// A pending reminder as the page is handed it, for the worker that shows reminders while the page
// is closed: its fire time in UTC milliseconds, and whether it was due when handed.
struct PendingReminder {
    int id { 0 };
    double fire_at_ms { 0 };
    std::string title;
    std::string body;
    bool due { false };

    bool operator==(const PendingReminder&) const = default;
};

// What the page shows while changes are not stored: the state, and the words for it from the app,
// which the page shows as they are.
struct StorageNotice {
    StorageState state { StorageState::Stored };
    std::string words;   // what is wrong
    std::string way_out; // what the user can do

    bool operator==(const StorageNotice&) const = default;
};

// What the page shows once the save file's content changed outside the app while changes waited:
// the file is kept as it is, and the changes are set aside in a copy of the whole file as the app
// held it, which the page offers to download as `file_name` until the user dismisses the notice.
struct SetAsideNotice {
    std::string words;
    std::string way_out;
    std::string file_name;
    std::string contents;

    bool operator==(const SetAsideNotice&) const = default;
};

}

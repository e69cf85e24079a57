#pragma once

#include "platform/dialogs.h"
#include "backends/stand_ins/stand_in_ads.h"
#include "backends/stand_ins/stand_in_facebook.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What the page is told of the screen, so that it acts on it without naming
// a scene: the training record's pages, visited from the main menu or reached
// at the end of a training day (where the page offers reminders); the main
// menu, where Back leaves the app; or any other.
enum class Showing { Other, Record, DayRecord, Menu };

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

// What the page shows of the app's storage: nothing while everything is
// stored, or why changes wait in memory (the browser's storage for the site is
// full, it refuses writes, or another failure), or that the save file cannot
// be read whole.
enum class StorageState { Stored, Full, Blocked, Failed, Unreadable };

constexpr std::string_view name_of(StorageState state)
{
    switch (state) {
    case StorageState::Stored: return "stored";
    case StorageState::Full: return "full";
    case StorageState::Blocked: return "blocked";
    case StorageState::Failed: return "failed";
    case StorageState::Unreadable: return "unreadable";
    }
    return "failed";
}

// Everything the web platform asks of the page it runs in, the advert's
// placeholders and the login's dialog among them. The bindings
// implement it by calling the page's script; tests implement it in memory.
class PageHost : public AdvertView, public LoginView {
public:
    ~PageHost() override = default;

    // The browser's storage, synchronous: a stored text survives the tab.
    virtual std::optional<std::string> load(std::string_view key) = 0;
    // The browser's refusal, when it refused: DiskFull when the site's quota
    // is used up, ReadOnly when site data is blocked, Other for anything else.
    virtual ErrorOr<void> store(std::string_view key, std::string_view text) = 0;
    virtual void erase(std::string_view key) = 0;

    virtual void keep_awake() = 0;
    virtual void play_sound(std::string_view sound) = 0;
    virtual void open_link(std::string_view url) = 0;
    virtual void log(std::string_view line) = 0;

    virtual void show_message(MessageKind, std::string_view text) = 0;
    virtual void ask_integer(int id, std::string_view prompt, long long preset) = 0;
    virtual void show_notification(int id, std::string_view title, std::string_view body) = 0;
    // Once at the start and then whenever it changes, after the frame that changed it.
    virtual void show(Showing) = 0;
    // Whenever it changes, after the frame that changed it; `reason` is the
    // browser's words, or the file's name and why it cannot be read.
    virtual void show_storage(StorageState, std::string_view reason) = 0;
};

}

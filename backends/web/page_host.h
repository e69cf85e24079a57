#pragma once

#include "platform/cues.h"
#include "platform/dialogs.h"
#include "backends/stand_ins/stand_in_ads.h"
#include "backends/stand_ins/stand_in_facebook.h"
#include "backends/web/page_contract.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Everything the web platform asks of the page it runs in, the advert's
// placeholders and the login's dialog among them. The bindings
// implement it by calling the page's script; tests implement it in memory.
class PageHost : public AdvertView, public LoginView {
public:
    ~PageHost() override = default;

    // The browser's storage, synchronous: a stored text survives the tab.
    virtual std::optional<std::string> load(std::string_view key) = 0;
    // The browser's refusal, when it refused (see refusal_name).
    virtual ErrorOr<void> store(std::string_view key, std::string_view text) = 0;
    virtual void erase(std::string_view key) = 0;

    virtual void keep_awake() = 0;
    virtual void play_sound(std::string_view sound) = 0;
    // A coach's cue, in the frame it belongs to; the page plays it, or not, by its setting.
    virtual void cue(const Cue&) { }
    virtual void open_link(std::string_view url) = 0;
    virtual void log(std::string_view line) = 0;

    virtual void show_message(MessageKind, std::string_view text) = 0;
    virtual void ask_integer(int id, std::string_view prompt, long long preset) = 0;
    virtual void show_notification(int id, std::string_view title, std::string_view body) = 0;
    // Every reminder pending, once at the start and then whenever they change, for the worker
    // that shows the due one while the page is closed.
    virtual void keep_reminders(const std::vector<PendingReminder>&) = 0;
    // Once at the start and then whenever it changes, after the frame that changed it.
    virtual void show(Showing) = 0;
    // Whenever it changes, after the frame that changed it.
    virtual void show_storage(const StorageNotice&) = 0;
    // Once for each set-aside, after the frame that made it; the latest over any before it.
    virtual void show_set_aside(const SetAsideNotice&) = 0;
};

}

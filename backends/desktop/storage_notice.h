#pragma once

#include "platform/storage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

enum class StorageTrouble { CannotSave, Unreadable, SetAside };
enum class StorageChoice { TryAgain, StartAfresh, Quit, Dismiss };

// The card at the top of the window while the app's changes cannot be stored,
// or while the save file cannot be read and waits for the user's choice, or
// once changes were set aside in a rescue file. It stays until storing works
// again (one of changes set aside, until the user dismisses it), covers none of
// the app's controls and lets taps beside it through.
struct StorageNotice {
    StorageTrouble trouble { StorageTrouble::CannotSave };
    std::string headline;
    std::string note;
    std::optional<StorageChoice> focus; // the button the keyboard is on

    // Its buttons, in the keyboard's order.
    std::vector<StorageChoice> choices() const;
    bool operator==(const StorageNotice&) const = default;
};

std::string_view choice_label(StorageChoice);

// The card for changes that cannot be stored; `rescue_folder` is where they would be rescued, when known.
StorageNotice cannot_save_notice(const StorageProblem&, std::optional<std::string_view> rescue_folder);
StorageNotice unreadable_notice(std::string_view name, std::string_view reason);
// The card for changes set aside since the file changed under them: `kept` is the rescue file, when one took them.
StorageNotice set_aside_notice(std::string_view name, std::optional<std::string_view> kept);

}

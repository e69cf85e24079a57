#pragma once

#include "platform/clock.h"
#include "platform/result.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Where a file whose changes could not be stored is written at the app's end,
// in the order tried: the data folder, $XDG_STATE_HOME/korvane (else
// ~/.local/state/korvane), /tmp.
std::vector<std::string> rescue_folders(const std::string& data_dir);

// Writes `contents` as a new file NAME.rescue-YYYYMMDD-HHMMSS in the first of
// the folders that takes it whole and flushed (created new, mode 0600, never
// through a link); its path, or why no folder took it.
ErrorOr<std::string> write_rescue(const std::vector<std::string>& folders, std::string_view name, std::string_view contents,
    const LocalTime& now);

// At a native app's end: when `unstored` holds the whole save file with changes
// that never reached it, rescues it and says where on `err`. The exit status
// that follows: 0 when nothing was left unstored, else 1.
int rescue_unstored(const std::string& data_dir, std::string_view name, const std::optional<std::string>& unstored, std::ostream& err);

}

#pragma once

#include "platform/clock.h"
#include "platform/result.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Where a file whose changes could not be stored is written, in the order
// tried: the data folder, $XDG_STATE_HOME/korvane (else
// ~/.local/state/korvane), /tmp.
std::vector<std::string> rescue_folders(const std::string& data_dir);

// Writes `contents` as a new file NAME.rescue-YYYYMMDD-HHMMSS in the first of
// the folders that takes it whole and flushed (created new, mode 0600, never
// through a link); its path, or every folder tried and why it took none.
ErrorOr<std::string> write_rescue(const std::vector<std::string>& folders, std::string_view name, std::string_view contents,
    const LocalTime& now);

// What a rescue file holds, which is what the user is told of it.
enum class Rescued {
    // At the end: the file holds an older version; the rescue is it with the changes.
    Unstored,
    // At the end: the file could not be read and was never written; the rescue
    // holds the changes made while it could not be read.
    Unreadable,
    // During the run: the file's content changed while changes to it waited;
    // it is the record, and the rescue holds the file as the app held it.
    SetAside,
};

// The rescue files of one native app's run, each said on `err` as it is written.
class Rescues {
public:
    Rescues(std::string data_dir, std::ostream& err) : m_data_dir(std::move(data_dir)), m_err(err) { }

    // Writes a rescue file now; its path, or nothing when no folder took it
    // (set-asides are then tried again at the end).
    std::optional<std::string> keep(Rescued, std::string_view name, std::string_view contents);
    // At the end: the set-asides no folder took, then `unstored`, the whole file
    // with the changes that never reached it, when there is one.
    void finish(std::string_view name, const std::optional<std::string>& unstored, Rescued why);
    // Whether anything was rescued or set aside during the run, kept or not.
    bool any() const { return m_any; }
    // The status a native app exits with: 1 when anything was rescued or set
    // aside during the run, even if later writes succeeded; else `status`
    // (128 + the signal's number for a signal, 0 for a quit).
    int exit_status(int status) const { return m_any ? 1 : status; }

private:
    struct Waiting {
        std::string name;
        std::string contents;
    };
    std::string m_data_dir;
    std::ostream& m_err;
    std::vector<Waiting> m_waiting;
    bool m_any { false };
    bool m_ending { false };
};

}

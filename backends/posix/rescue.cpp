/*
 * Saves contents that could not be stored in their usual place, as a new file in the first folder
 * that accepts them. rescue_unstored() is the entry at the app's end: it takes the candidates from
 * rescue_folders(), passes them to write_rescue() and reports the outcome on the error stream.
 * Failures in one folder are gathered and the next is tried, so they reach the user only when no
 * folder worked.
 */
#include "backends/posix/rescue.h"

#include "backends/posix/posix_file_store.h"
#include "backends/posix/system_clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

namespace korvane {

namespace {

// A new file holding all of `contents` on disk, or nothing of it; false when the name is taken.
ErrorOr<bool> write_new(const std::string& path, std::string_view contents)
{
    // O_EXCL makes the check for an existing name and the creation one step, so a file already
    // there is never opened.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return false;
    if (fd < 0)
        return system_error("cannot create", path, errno);
    PosixIo io;
    if (auto written = write_new_file(io, fd, path, contents); written.is_error())
        return written.error();
    return true;
}

}

std::vector<std::string> rescue_folders(const std::string& data_dir)
{
    std::vector<std::string> folders { data_dir };
    // HOME is looked at only when XDG_STATE_HOME is unset or empty, so at most one of the two adds
    // a folder.
    if (char const* state = std::getenv("XDG_STATE_HOME"); state && *state)
        folders.push_back(std::string(state) + "/korvane");
    else if (char const* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.local/state/korvane");
    folders.push_back("/tmp");
    return folders;
}

ErrorOr<std::string> write_rescue(const std::vector<std::string>& folders, std::string_view name, std::string_view contents,
    const LocalTime& now)
{
    char when[32];
    // Fixed widths make the names sort by time: 5 March 2024, 07:08:09 becomes "20240305-070809".
    std::snprintf(when, sizeof when, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
    std::string const base = std::string(name) + ".rescue-" + when;
    std::string failures;
    for (auto const& folder : folders) {
        if (auto made = make_folders(folder); made.is_error()) {
            failures += (failures.empty() ? "" : "; ") + made.error().message;
            continue;
        }
        // Never over a file: a rescue of the same second, or anything else, keeps its name.
        for (int n = 1; n <= 100; ++n) {
            // The first try has the plain name, later ones end in "-2", "-3" and so on up to
            // "-100".
            auto const path = file_path(folder, n == 1 ? base : base + "-" + std::to_string(n));
            auto written = write_new(path, contents);
            if (!written.is_error() && written.value())
                return path;
            // An error, unlike a taken name, would likely meet the next number too, so the folder
            // is given up.
            if (written.is_error()) {
                failures += (failures.empty() ? "" : "; ") + written.error().message;
                break;
            }
        }
    }
    return Error { failures };
}

int rescue_unstored(const std::string& data_dir, std::string_view name, const std::optional<std::string>& unstored, std::ostream& err)
{
    if (!unstored)
        return 0;
    auto rescued = write_rescue(rescue_folders(data_dir), name, *unstored, SystemClock().now());
    if (rescued.is_error()) {
        err << "korvane: the latest changes to " << file_path(data_dir, name) << " could not be stored, nor kept anywhere else: "
            << rescued.error().message << '\n';
        // Status 1 even after a successful rescue, because the save file itself still lacks the
        // changes.
        return 1;
    }
    err << "korvane: the latest changes to " << file_path(data_dir, name) << " could not be stored; the whole file with them is kept in "
        << rescued.value() << ". To get them back, copy it over " << name << " with the app closed.\n";
    return 1;
}

}

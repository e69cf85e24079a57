/*
 * Saves contents that could not reach their own file by writing them as a new file in the first
 * folder that takes them, and tells the user where they went. Rescues::keep() works out the
 * folders, has write_rescue() go through them, and words the message by the reason for the rescue.
 * A set-aside that no folder took during the run waits in memory until finish() tries it once
 * more.
 */
#include "backends/posix/rescue.h"

#include "backends/posix/posix_file_store.h"
#include "backends/posix/system_clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <utility>

namespace korvane {

namespace {

// A new file holding all of `contents` on disk, or nothing of it; false when the name is taken.
ErrorOr<bool> write_new(const std::string& path, std::string_view contents)
{
    // With O_EXCL a name already in use, even by a dangling link, gives EEXIST, which the caller
    // answers by trying the next name. Any other error makes it give up on the folder.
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

// Bounds the search for a free name in one folder, so that it ends even when every name is taken.
constexpr int names_a_second = 100;

}

std::vector<std::string> rescue_folders(const std::string& data_dir)
{
    std::vector<std::string> folders { data_dir };
    // A variable that is set but empty counts as unset. With neither variable, only the data
    // folder and /tmp are left.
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
    std::snprintf(when, sizeof when, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
    std::string const base = std::string(name) + ".rescue-" + when;
    std::string tried;
    std::string failures;
    // Gathers the two halves of the final error, so that two failures read "tried /a, /tmp: first
    // reason; second reason".
    auto const failed = [&](const std::string& folder, const std::string& why) {
        tried += (tried.empty() ? "" : ", ") + folder;
        failures += (failures.empty() ? "" : "; ") + why;
    };
    for (auto const& folder : folders) {
        if (auto made = make_folders(folder); made.is_error()) {
            failed(folder, made.error().message);
            continue;
        }
        // Never over a file: a rescue of the same second, or anything else, keeps its name.
        std::optional<std::string> why;
        // For savedata.ini at 07:08:09 on 5 March 2024 the names are
        // savedata.ini.rescue-20240305-070809, then the same with -2, and so on up to -100. An
        // error ends the loop through `why`, since another name in the same folder is not expected
        // to help.
        for (int n = 1; n <= names_a_second && !why; ++n) {
            auto const path = file_path(folder, n == 1 ? base : base + "-" + std::to_string(n));
            auto written = write_new(path, contents);
            if (written.is_error())
                why = written.error().message;
            else if (written.value())
                return path;
        }
        // `why` is still empty here only when the loop ran out of names.
        failed(folder, why.value_or("every name for a rescue file of this second is taken in " + folder));
    }
    return Error { "tried " + tried + ": " + failures };
}

std::optional<std::string> Rescues::keep(Rescued why, std::string_view name, std::string_view contents)
{
    // Set before the attempt, so that exit_status() gives 1 even when no folder takes the
    // contents.
    m_any = true;
    std::string const file = file_path(m_data_dir, name);
    auto rescued = write_rescue(rescue_folders(m_data_dir), name, contents, SystemClock().now());
    if (rescued.is_error()) {
        if (why == Rescued::SetAside) {
            m_err << "korvane: " << file << " changed while changes to it waited; what it holds now is the record, untouched. "
                  << "The changes could not be kept anywhere (" << rescued.error().message << ")"
                  << (m_ending ? ".\n" : "; they are tried again as Korvane ends.\n");
            // Copies are queued, as the views belong to the caller. Once finish() has begun
            // nothing is queued, because no later attempt would come.
            if (!m_ending)
                m_waiting.push_back({ std::string(name), std::string(contents) });
        } else {
            m_err << "korvane: the latest changes to " << file << " could not be stored, nor kept anywhere else; "
                  << rescued.error().message << '\n';
        }
        return std::nullopt;
    }
    auto const& path = rescued.value();
    switch (why) {
    case Rescued::Unstored:
        m_err << "korvane: the latest changes to " << file << " could not be stored; the whole file with them is kept in " << path
              << ". To get them back, copy it over " << name << " with the app closed.\n";
        break;
    case Rescued::Unreadable:
        m_err << "korvane: " << file << " could not be read, and is untouched: the record in it is as it was. " << path
              << " holds the changes made while it could not be read, in a whole file with them.\n";
        break;
    case Rescued::SetAside:
        m_err << "korvane: " << file << " changed while changes to it waited; what it holds now is the record, untouched. " << path
              << " holds the changes, in the whole file as Korvane held it.\n";
        break;
    }
    return path;
}

void Rescues::finish(std::string_view name, const std::optional<std::string>& unstored, Rescued why)
{
    // Set first, so that a set-aside failing again below is reported as final and not put back in
    // the queue.
    m_ending = true;
    for (auto const& set_aside : std::exchange(m_waiting, {}))
        keep(Rescued::SetAside, set_aside.name, set_aside.contents);
    // `why` words only this last rescue; those from the queue are always SetAside.
    if (unstored)
        keep(why, name, *unstored);
}

}

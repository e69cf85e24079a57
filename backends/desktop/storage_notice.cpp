#include "backends/desktop/storage_notice.h"

namespace korvane {

std::vector<StorageChoice> StorageNotice::choices() const
{
    switch (trouble) {
    case StorageTrouble::Unreadable: return { StorageChoice::StartAfresh, StorageChoice::Quit };
    case StorageTrouble::SetAside: return { StorageChoice::Dismiss };
    case StorageTrouble::CannotSave: break;
    }
    return { StorageChoice::TryAgain };
}

std::string_view choice_label(StorageChoice choice)
{
    switch (choice) {
    case StorageChoice::TryAgain: return "Try again";
    case StorageChoice::StartAfresh: return "Start afresh";
    case StorageChoice::Quit: return "Quit";
    case StorageChoice::Dismiss: return "OK";
    }
    return {};
}

StorageNotice cannot_save_notice(const StorageProblem& problem, std::optional<std::string_view> rescue_folder)
{
    StorageNotice notice;
    notice.trouble = StorageTrouble::CannotSave;
    std::string words = problem_words(problem);
    if (!words.empty() && words.back() == '.')
        words.pop_back();
    notice.headline = "Korvane cannot save: " + words + ".";
    switch (problem.kind) {
    case ErrorKind::DiskFull: notice.note = "Free some space and try again. "; break;
    case ErrorKind::ReadOnly: notice.note = "Make the data folder writable and try again. "; break;
    case ErrorKind::Other: notice.note = "Try again in a moment. "; break;
    }
    notice.note += "If Korvane closes first, your changes are kept in a rescue file";
    notice.note += rescue_folder ? " in " + std::string(*rescue_folder) + "." : ".";
    return notice;
}

StorageNotice unreadable_notice(std::string_view name, std::string_view reason)
{
    StorageNotice notice;
    notice.trouble = StorageTrouble::Unreadable;
    std::string why(reason);
    if (!why.empty() && why.back() == '.')
        why.pop_back();
    notice.headline = "Korvane cannot read " + std::string(name) + (why.empty() ? "." : ": " + why + ".");
    notice.note = "Nothing is written over it. Start afresh keeps it under a dated name and begins a new one with "
                  "your changes. Quit keeps your changes in a rescue file.";
    return notice;
}

StorageNotice set_aside_notice(std::string_view name, std::optional<std::string_view> kept)
{
    StorageNotice notice;
    notice.trouble = StorageTrouble::SetAside;
    notice.headline = std::string(name) + " changed outside Korvane, and is kept as it is.";
    notice.note = "What it holds now is your record. The changes Korvane had not saved yet are "
        + (kept ? "kept in " + std::string(*kept) + "." : std::string("kept nowhere yet: no folder took them; Korvane tries again as it closes."));
    return notice;
}

}

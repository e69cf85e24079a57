#include "backends/desktop/desktop_storage.h"

#include "backends/posix/rescue.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace korvane {

namespace {

// Whether a file could be made in the folder: it, or the nearest folder above it that exists, takes writes.
bool writable(std::filesystem::path folder)
{
    std::error_code ignored;
    while (!folder.empty() && !std::filesystem::exists(folder, ignored) && folder != folder.parent_path())
        folder = folder.parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

std::string as_typed(const std::string& folder)
{
    char const* home = std::getenv("HOME");
    std::string_view const prefix = home ? home : "";
    if (prefix.size() > 1 && folder.starts_with(prefix) && (folder.size() == prefix.size() || folder[prefix.size()] == '/'))
    {
        // Appended rather than joined with +, which GCC 12's release build misreads as an overlapping copy.
        std::string typed = "~";
        typed.append(folder, prefix.size());
        return typed;
    }
    return folder;
}

}

std::optional<std::string> likely_rescue_folder(const std::string& data_dir)
{
    auto const folders = rescue_folders(data_dir);
    if (folders.empty() || writable(folders.front()))
        return std::nullopt;
    for (size_t i = 1; i < folders.size(); ++i) {
        if (writable(folders[i]))
            return as_typed(folders[i]);
    }
    return std::nullopt;
}

void DesktopStorage::storage_failed(const StorageProblem& problem)
{
    m_system.log("storage failed: " + problem_words(problem));
    auto const folder = likely_rescue_folder(m_data_dir);
    show(cannot_save_notice(problem, folder ? std::optional<std::string_view>(*folder) : std::nullopt));
}

// A card of changes set aside stays until the user dismisses it: storing works again then.
void DesktopStorage::storage_ok()
{
    m_system.log("storage ok");
    if (auto const* shown = m_overlays.storage_notice(); shown && shown->trouble != StorageTrouble::SetAside)
        m_overlays.set_storage_notice(std::nullopt);
}

void DesktopStorage::storage_unreadable(std::string_view name, std::string_view reason)
{
    m_system.log("storage unreadable: " + std::string(name) + ": " + std::string(reason));
    show(unreadable_notice(name, reason));
}

void DesktopStorage::storage_set_aside(std::string_view name, std::string_view contents)
{
    auto const kept = m_rescues.keep(Rescued::SetAside, name, contents);
    m_system.log("storage set aside: " + kept.value_or("nowhere"));
    std::string const typed = kept ? as_typed(*kept) : std::string();
    show(set_aside_notice(name, kept ? std::optional<std::string_view>(typed) : std::nullopt));
}

// A card of the same kind keeps the keyboard where it was.
void DesktopStorage::show(StorageNotice notice)
{
    if (auto const* shown = m_overlays.storage_notice(); shown && shown->trouble == notice.trouble)
        notice.focus = shown->focus;
    m_overlays.set_storage_notice(std::move(notice));
}

}

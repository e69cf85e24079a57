#include "backends/web/web_storage_report.h"

namespace korvane {

namespace {

StorageState state_of(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::DiskFull: return StorageState::Full;
    case ErrorKind::ReadOnly: return StorageState::Blocked;
    case ErrorKind::Other: break;
    }
    return StorageState::Failed;
}

constexpr std::string_view download_way
    = "download the save file: it holds today's changes, and Restore save file in the menu puts it back.";

}

std::string_view refusal_words(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::DiskFull: return "the browser's storage for this site is full";
    case ErrorKind::ReadOnly: return "the browser does not let this site store data";
    case ErrorKind::Other: break;
    }
    return {};
}

StorageNotice storage_notice(StorageState state, std::string_view reason)
{
    // The reason goes with what to do, behind the notice's words, which stay short.
    std::string const why = reason.empty() ? std::string() : std::string(reason) + ". ";
    switch (state) {
    case StorageState::Stored: return { state, {}, {} };
    case StorageState::Full:
        return { state, "Korvane cannot save: " + std::string(refusal_words(ErrorKind::DiskFull)) + ".",
            "Free some space (clear other sites' data in the browser's settings), then tap Try again. Or "
                + std::string(download_way) };
    case StorageState::Blocked:
        return { state, "Korvane cannot save: " + std::string(refusal_words(ErrorKind::ReadOnly)) + ".",
            "Allow site data for this site in the browser's settings, then tap Try again. Or " + std::string(download_way) };
    case StorageState::Unreadable:
        return { state, "Korvane cannot read its save file. It is kept as it is and not written over.",
            why + "Restore a save file from the menu, or download what the app runs on now." };
    case StorageState::Failed: break;
    }
    return { StorageState::Failed, "Korvane cannot save: the browser refused to store the save file.",
        why + "Tap Try again, or " + std::string(download_way) };
}

void WebStorageReport::storage_failed(const StorageProblem& problem)
{
    m_log("storage failed: " + problem_words(problem));
    set(state_of(problem.kind), problem.message);
}

void WebStorageReport::storage_ok()
{
    m_log("storage ok");
    set(StorageState::Stored, {});
}

void WebStorageReport::storage_unreadable(std::string_view name, std::string_view reason)
{
    m_log("storage unreadable: " + std::string(name) + ": " + std::string(reason));
    set(StorageState::Unreadable, std::string(name) + ": " + std::string(reason));
}

void WebStorageReport::storage_set_aside(std::string_view name, std::string_view contents)
{
    m_log("storage set aside: " + std::string(name));
    m_set_aside.assign(contents);
}

void WebStorageReport::set(StorageState state, std::string reason)
{
    m_state = state;
    m_reason = std::move(reason);
}

void WebStorageReport::tell(PageHost& page)
{
    if (m_state == m_told && m_reason == m_told_reason)
        return;
    m_told = m_state;
    m_told_reason = m_reason;
    page.show_storage(storage_notice(m_state, m_reason));
}

}

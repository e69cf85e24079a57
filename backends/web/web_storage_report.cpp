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
    page.show_storage(m_state, m_reason);
}

}

#include "backends/web/web_storage_report.h"

#include <cstdio>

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
constexpr std::string_view free_space_way = "Free some space (clear other sites' data in the browser's settings), then tap Try again.";
constexpr std::string_view allow_site_data_way = "Allow site data for this site in the browser's settings, then tap Try again.";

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
            std::string(free_space_way) + " Or " + std::string(download_way) };
    case StorageState::Blocked:
        return { state, "Korvane cannot save: " + std::string(refusal_words(ErrorKind::ReadOnly)) + ".",
            std::string(allow_site_data_way) + " Or " + std::string(download_way) };
    case StorageState::Unreadable:
        return { state, "Korvane cannot read its save file. It is kept as it is and not written over.",
            why + "Restore a save file from the menu, or download what the app runs on now." };
    case StorageState::RemindersCopy: return reminders_copy_notice(ErrorKind::Other, reason);
    case StorageState::Failed: break;
    }
    return { StorageState::Failed, "Korvane cannot save: the browser refused to store the save file.",
        why + "Tap Try again, or " + std::string(download_way) };
}

StorageNotice reminders_copy_notice(ErrorKind kind, std::string_view reason)
{
    std::string const refused = kind == ErrorKind::Other ? "the browser refused to store them" : std::string(refusal_words(kind));
    std::string what_to_do;
    switch (kind) {
    case ErrorKind::DiskFull: what_to_do = free_space_way; break;
    case ErrorKind::ReadOnly: what_to_do = allow_site_data_way; break;
    case ErrorKind::Other: what_to_do = (reason.empty() ? std::string() : std::string(reason) + ". ") + "Tap Try again."; break;
    }
    return { StorageState::RemindersCopy, "Korvane cannot keep reminders for when it is closed: " + refused + ".",
        "Your record is saved, and reminders show while Korvane is open. " + what_to_do };
}

SetAsideNotice set_aside_notice(std::string_view name, std::string_view contents, const LocalTime& when)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.year, when.month, when.day, when.hour, when.minute,
        when.second);
    std::string const file = std::string(name) + ".set-aside-" + stamp;
    return { std::string(name) + " changed outside Korvane, and is kept as it is.",
        "What it holds now is your record, and Korvane goes on with it. The changes Korvane had not saved yet are in a "
        "copy of the whole file as Korvane held it, kept only while this page stays open: download it as "
            + file + " to keep them.",
        file, std::string(contents) };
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
    m_set_aside = set_aside_notice(name, contents, m_clock.now());
}

void WebStorageReport::reminders_copy_refused(ErrorKind kind, std::string reason)
{
    if (!m_copy_refusal)
        m_log("the reminders' copy was refused: " + reason);
    m_copy_refusal = Error { "the reminders' copy was refused", kind, std::move(reason) };
}

void WebStorageReport::reminders_copy_ok() { m_copy_refusal.reset(); }

void WebStorageReport::set(StorageState state, std::string reason)
{
    m_state = state;
    m_reason = std::move(reason);
}

void WebStorageReport::tell(PageHost& page)
{
    if (m_set_aside) {
        page.show_set_aside(*m_set_aside);
        m_set_aside.reset();
    }
    // The record's own storing goes first: the copy is told only while the record is stored.
    StorageNotice now = m_state == StorageState::Stored && m_copy_refusal
        ? reminders_copy_notice(m_copy_refusal->kind, m_copy_refusal->reason)
        : storage_notice(m_state, m_reason);
    if (now == m_told)
        return;
    m_told = now;
    page.show_storage(m_told);
}

}

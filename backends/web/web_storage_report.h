#pragma once

#include "backends/web/page_host.h"
#include "platform/clock.h"
#include "platform/storage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Whether the app's changes are stored, told to the page once a frame with the words it shows: a
// failure that is put right within the same frame (a write over a file edited from outside, which
// gives way to the file) never shows. Changes set aside are told once each, beside it, with their
// copy for the page to offer: the page keeps it until the user dismisses it.
class WebStorageReport final : public StorageReport {
public:
    using Log = std::function<void(std::string_view)>;
    WebStorageReport(Log log, const Clock& clock) : m_log(std::move(log)), m_clock(clock) { }

    void storage_failed(const StorageProblem&) override;
    void storage_ok() override;
    void storage_unreadable(std::string_view name, std::string_view reason) override;
    // Handed to the page at the next tell, the latest over any before it.
    void storage_set_aside(std::string_view name, std::string_view contents) override;

    // The page's copy of the pending reminders, which shows them while it is closed, was refused
    // by the browser, or is written again; told while the record itself is stored.
    void reminders_copy_refused(ErrorKind, std::string reason);
    void reminders_copy_ok();

    StorageState state() const { return m_state; }
    // Tells the page what changed since it was last told.
    void tell(PageHost&);

private:
    void set(StorageState, std::string reason);

    Log m_log;
    const Clock& m_clock;
    StorageState m_state { StorageState::Stored };
    std::string m_reason;
    std::optional<Error> m_copy_refusal;
    StorageNotice m_told;
    std::optional<SetAsideNotice> m_set_aside; // until told
};

// The plain words for a write the browser refused, as a user reads them: "the browser's storage
// for this site is full", "the browser does not let this site store data", or nothing for a
// refusal of another kind.
std::string_view refusal_words(ErrorKind);

// What the page shows for a state of storage: short words, and what to do about it, which begins
// with `reason` (the browser's words, or the file's name and why it cannot be read) where the state
// is not one the words name.
StorageNotice storage_notice(StorageState, std::string_view reason);

// What the page shows once its copy of the pending reminders was refused, with the record stored.
StorageNotice reminders_copy_notice(ErrorKind, std::string_view reason);

// What the page shows of changes to `name` set aside at `when`, and the name its copy is downloaded
// under: NAME.set-aside-YYYYMMDD-HHMMSS, stamped as a native rescue file is.
SetAsideNotice set_aside_notice(std::string_view name, std::string_view contents, const LocalTime& when);

}

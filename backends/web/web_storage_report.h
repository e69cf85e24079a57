#pragma once

#include "backends/web/page_host.h"
#include "platform/storage.h"

#include <functional>
#include <string>

namespace korvane {

// Whether the app's changes are stored, told to the page once a frame: a
// failure that is put right within the same frame (a write over a file edited
// from outside, which gives way to the file) never shows.
class WebStorageReport final : public StorageReport {
public:
    using Log = std::function<void(std::string_view)>;
    explicit WebStorageReport(Log log) : m_log(std::move(log)) { }

    void storage_failed(const StorageProblem&) override;
    void storage_ok() override;
    void storage_unreadable(std::string_view name, std::string_view reason) override;
    // Kept in memory, the latest over any before it, for the page to offer.
    void storage_set_aside(std::string_view name, std::string_view contents) override;

    StorageState state() const { return m_state; }
    // The whole file as the app held it when changes waiting on it were last set aside; empty when none were.
    const std::string& set_aside() const { return m_set_aside; }
    // Tells the page what changed since it was last told.
    void tell(PageHost&);

private:
    void set(StorageState, std::string reason);

    Log m_log;
    StorageState m_state { StorageState::Stored };
    std::string m_reason;
    StorageState m_told { StorageState::Stored };
    std::string m_told_reason;
    std::string m_set_aside;
};

}

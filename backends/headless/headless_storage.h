#pragma once

#include "platform/storage.h"

#include <ostream>

namespace korvane {

// Whether the app's changes are stored, printed as "storage ..." lines.
class HeadlessStorage final : public StorageReport {
public:
    explicit HeadlessStorage(std::ostream& out) : m_out(out) { }

    void storage_failed(const StorageProblem&) override;
    void storage_ok() override;
    void storage_unreadable(std::string_view name, std::string_view reason) override;

private:
    std::ostream& m_out;
};

}

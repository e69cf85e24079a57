#pragma once

#include "backends/posix/rescue.h"
#include "platform/storage.h"

#include <ostream>

namespace korvane {

// Whether the app's changes are stored, printed as "storage ..." lines; changes
// set aside are kept in a rescue file, and "storage set aside: PATH" says where.
class HeadlessStorage final : public StorageReport {
public:
    HeadlessStorage(std::ostream& out, Rescues& rescues) : m_out(out), m_rescues(rescues) { }

    void storage_failed(const StorageProblem&) override;
    void storage_ok() override;
    void storage_unreadable(std::string_view name, std::string_view reason) override;
    void storage_set_aside(std::string_view name, std::string_view contents) override;

private:
    std::ostream& m_out;
    Rescues& m_rescues;
};

}

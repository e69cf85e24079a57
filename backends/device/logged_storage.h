#pragma once

#include "platform/storage.h"
#include "platform/system.h"

namespace korvane {

// Whether the app's changes are stored, said in the debug log, for a platform
// that shows it nowhere else yet.
class LoggedStorage final : public StorageReport {
public:
    explicit LoggedStorage(System& system) : m_system(system) { }

    void storage_failed(const StorageProblem& problem) override { m_system.log("storage failed: " + problem_words(problem)); }
    void storage_ok() override { m_system.log("storage ok"); }
    void storage_unreadable(std::string_view name, std::string_view reason) override
    {
        m_system.log("storage unreadable: " + std::string(name) + ": " + std::string(reason));
    }
    void storage_set_aside(std::string_view name, std::string_view contents) override
    {
        m_system.log("storage set aside: " + std::string(name) + ":\n" + std::string(contents));
    }

private:
    System& m_system;
};

}

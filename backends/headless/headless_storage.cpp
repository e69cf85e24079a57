#include "backends/headless/headless_storage.h"

namespace korvane {

void HeadlessStorage::storage_failed(const StorageProblem& problem) { m_out << "storage failed: " << problem_words(problem) << '\n'; }

void HeadlessStorage::storage_ok() { m_out << "storage ok\n"; }

void HeadlessStorage::storage_unreadable(std::string_view name, std::string_view reason)
{
    m_out << "storage unreadable: " << name << ": " << reason << '\n';
}

void HeadlessStorage::storage_set_aside(std::string_view name, std::string_view contents)
{
    // Printed only once the file is there, so that a script that reads the line finds it.
    if (auto kept = m_rescues.keep(Rescued::SetAside, name, contents))
        m_out << "storage set aside: " << *kept << '\n';
}

}

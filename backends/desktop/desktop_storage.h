#pragma once

#include "backends/desktop/overlays.h"
#include "backends/posix/rescue.h"
#include "platform/storage.h"
#include "platform/system.h"

#include <optional>
#include <string>

namespace korvane {

// Whether the app's changes are stored, shown as a card in the window until
// storing works again, and told in the debug log.
class DesktopStorage final : public StorageReport {
public:
    DesktopStorage(Overlays& overlays, System& system, const std::string& data_dir, Rescues& rescues)
        : m_overlays(overlays)
        , m_system(system)
        , m_data_dir(data_dir)
        , m_rescues(rescues)
    {
    }

    void storage_failed(const StorageProblem&) override;
    void storage_ok() override;
    void storage_unreadable(std::string_view name, std::string_view reason) override;
    void storage_set_aside(std::string_view name, std::string_view contents) override;

private:
    void show(StorageNotice);

    Overlays& m_overlays;
    System& m_system;
    const std::string& m_data_dir;
    Rescues& m_rescues;
};

// Where a rescue file would go now, written as the user would type it (~ for
// the home folder): the first rescue folder that can be written to; nothing
// when the data folder itself can, since a full disk may yet refuse it.
std::optional<std::string> likely_rescue_folder(const std::string& data_dir);

}

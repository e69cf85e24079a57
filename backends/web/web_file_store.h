#pragma once

#include "platform/files.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

class PageHost;

// The app's files in the browser's storage, one key each. The page holds the
// only claim on them (settled across the site's tabs before the app is made),
// so what was read once is kept and served from memory; each replace goes to
// storage at once, whole, so it is durable when it returns. A key edited from
// outside the app (another tool, the browser's developer tools) is seen when
// the app next writes it: the write is refused and the edit becomes the
// version stamp() and read() give, so that the file wins, as on a disk.
class WebFileStore final : public FileStore {
public:
    explicit WebFileStore(PageHost& host) : m_host(host) { }

    ErrorOr<FolderClaim> claim() override { return FolderClaim::Held; }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override;
    ErrorOr<std::optional<std::string>> read(std::string_view name) override;
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override;
    ErrorOr<void> remove(std::string_view name) override;
    // A copy under the new key, then the old one removed: storage has no rename.
    ErrorOr<void> rename(std::string_view from, std::string_view to) override;

    // The file as stored, without a copy; nothing when there is none.
    const std::string* contents(std::string_view name);
    // Whether a write found its key edited from outside since this was last asked.
    bool take_changed_outside() { return std::exchange(m_changed_outside, false); }

private:
    struct Entry {
        std::optional<std::string> contents;
        std::uint64_t version { 0 };
    };
    Entry& entry(std::string_view name);

    PageHost& m_host;
    std::map<std::string, Entry, std::less<>> m_files;
    std::uint64_t m_next_version { 1 };
    bool m_changed_outside { false };
};

}

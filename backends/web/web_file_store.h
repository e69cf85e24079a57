#pragma once

#include "platform/files.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace korvane {

class PageHost;

// The app's files in the browser's storage, one key each. The page holds the
// only lock on them (the browser's lock manager, across its tabs, settles the
// claim before the app starts), so what was read once is kept and served from
// memory; each replace goes to storage at once, whole, so it is durable when
// it returns.
class WebFileStore final : public FileStore {
public:
    WebFileStore(PageHost&, FolderClaim);

    static std::string key_of(std::string_view name) { return "korvane/" + std::string(name); }

    ErrorOr<FolderClaim> claim() override { return m_claim; }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override;
    ErrorOr<std::optional<std::string>> read(std::string_view name) override;
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override;
    ErrorOr<void> remove(std::string_view name) override;
    // A copy under the new key, then the old one removed: storage has no rename.
    ErrorOr<void> rename(std::string_view from, std::string_view to) override;

    // The file as stored, without a copy; nothing when there is none.
    const std::string* contents(std::string_view name);

private:
    struct Entry {
        std::optional<std::string> contents;
        std::uint64_t version { 0 };
    };
    Entry& entry(std::string_view name);

    PageHost& m_host;
    FolderClaim m_claim;
    std::map<std::string, Entry, std::less<>> m_files;
    std::uint64_t m_next_version { 1 };
};

}

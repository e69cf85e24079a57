#pragma once

#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// What tells one version of a file from another without reading it.
struct FileStamp {
    std::int64_t size { 0 };
    std::int64_t modified_ns { 0 };
    std::uint64_t inode { 0 };
    std::uint64_t change_ns { 0 };

    bool operator==(const FileStamp&) const = default;
};

// Files in the app's private storage, named without a folder.
class FileStore {
public:
    virtual ~FileStore() = default;

    // The stamp of the file, or nothing when there is no such file.
    virtual ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) = 0;
    // The whole file, or nothing when there is no such file.
    virtual ErrorOr<std::optional<std::string>> read(std::string_view name) = 0;
    // Replaces the file with `contents` so that a crash at any moment leaves
    // either the old file or the new one.
    virtual ErrorOr<void> replace(std::string_view name, std::string_view contents) = 0;
    // Deletes the file; a missing file is not an error.
    virtual ErrorOr<void> remove(std::string_view name) = 0;
};

}

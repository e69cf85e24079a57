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

// Whether this app has the data folder to itself.
enum class FolderClaim { Held, InUse };

// Files in the app's private storage, named without a folder.
//
// One app per folder: the platform claims the folder before the app starts and
// stops with an error when another app holds it, touching no file. A file that
// is not a plain file (a link, a folder, a FIFO) or is larger than
// `max_file_size` cannot be read: read() gives an error and never blocks.
class FileStore {
public:
    static constexpr std::int64_t max_file_size = std::int64_t(64) << 20;

    virtual ~FileStore() = default;

    // Claims the folder for as long as the store lives; the claim ends with the
    // store or the process (a crash never leaves a stale claim). Once held, the
    // temporary files an earlier app left behind are removed. A platform that
    // learns the answer only asynchronously (a browser's lock manager, across
    // its tabs) settles it before the app starts and answers from that here.
    virtual ErrorOr<FolderClaim> claim() = 0;
    // The stamp of the file, or nothing when there is no such file.
    virtual ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) = 0;
    // The whole file, or nothing when there is no such file.
    virtual ErrorOr<std::optional<std::string>> read(std::string_view name) = 0;
    // Replaces the file with `contents` through a temporary file of its own, so
    // that a crash at any moment leaves either the old file or the new one.
    // Success means the new file is in place.
    virtual ErrorOr<void> replace(std::string_view name, std::string_view contents) = 0;
    // Deletes the file; a missing file is not an error.
    virtual ErrorOr<void> remove(std::string_view name) = 0;
    // Gives the file another name, byte for byte as it is; never over an
    // existing file (that is an error), and never deleting either.
    virtual ErrorOr<void> rename(std::string_view from, std::string_view to) = 0;
};

}

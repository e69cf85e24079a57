#pragma once

#include "platform/files.h"

#include <string>
#include <sys/types.h>

namespace korvane {

// The system calls the file store makes, behind a seam so that tests can fail
// any one of them.
class PosixIo {
public:
    virtual ~PosixIo() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
};

// Files in one folder. replace() writes "NAME.tmp", flushes it, renames it
// over NAME and flushes the folder, so NAME is always either the old file or
// the new one. A temporary file left by a crash is simply written over.
class PosixFileStore final : public FileStore {
public:
    explicit PosixFileStore(std::string folder, PosixIo* io = nullptr);

    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override;
    ErrorOr<std::optional<std::string>> read(std::string_view name) override;
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override;
    ErrorOr<void> remove(std::string_view name) override;

    const std::string& folder() const { return m_folder; }

private:
    std::string path(std::string_view name) const;

    std::string m_folder;
    PosixIo m_default_io;
    PosixIo* m_io;
};

// Makes the folder and its parents; an existing folder is fine.
ErrorOr<void> make_folders(const std::string& path);

}

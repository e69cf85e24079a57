#pragma once

#include "platform/files.h"

#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace korvane {

// The system calls the file store makes, behind a seam so that tests can fail
// any one of them.
class PosixIo {
public:
    virtual ~PosixIo() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* data, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fstat(int fd, struct stat* info);
    virtual int lstat(const char* path, struct stat* info);
    virtual int fsync(int fd);
    virtual int flock(int fd, int operation);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // As rename, but fails with EEXIST rather than replace a file.
    virtual int rename_noreplace(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int rmdir(const char* path);
};

// Files in one folder.
//
// The claim is an exclusive flock on the folder itself, which no deleted file
// can undo, and on "korvane.lock" in it, as older builds claim it. replace()
// writes a new temporary file "NAME.tmp.XXXXXX" (a fresh name, created as
// mkstemp does, mode 0600, never through a link), flushes it, renames it over
// NAME and flushes the folder, so NAME is always either the old file or the
// new one. Every file is opened without following links and without blocking,
// and read only when it is a plain file.
class PosixFileStore final : public FileStore {
public:
    using Log = std::function<void(std::string_view)>;
    static constexpr std::string_view claim_name = "korvane.lock";

    explicit PosixFileStore(std::string folder, PosixIo* io = nullptr);
    ~PosixFileStore() override;
    PosixFileStore(const PosixFileStore&) = delete;
    PosixFileStore& operator=(const PosixFileStore&) = delete;

    ErrorOr<FolderClaim> claim() override;
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override;
    ErrorOr<std::optional<std::string>> read(std::string_view name) override;
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override;
    ErrorOr<void> remove(std::string_view name) override;
    ErrorOr<void> rename(std::string_view from, std::string_view to) override;

    // Adds `text` at the end of the file, creating it if there is none.
    ErrorOr<void> append(std::string_view name, std::string_view text);

    // Where the store reports what does not fail an operation: a folder that
    // cannot be flushed after a rename (once).
    void set_log(Log log) { m_log = std::move(log); }
    const std::string& folder() const { return m_folder; }

private:
    std::string path(std::string_view name) const;
    ErrorOr<int> create_temporary(const std::string& full, std::string& temporary);
    void flush_folder();
    void remove_leftovers();

    std::string m_folder;
    PosixIo m_default_io;
    PosixIo* m_io;
    Log m_log;
    std::minstd_rand m_names;
    int m_claim_fd { -1 };
    int m_folder_claim_fd { -1 };
    bool m_folder_flush_failed { false };
};

// An error of a system call on `path`, with the kind of failure it is.
Error system_error(std::string_view what, const std::string& path, int error_number);

// NAME in the folder; NAME alone for an empty folder.
std::string file_path(const std::string& folder, std::string_view name);

// Writes all of `contents` to the newly created file `fd` at `path`, flushes
// and closes it; on a failure, closes and deletes it.
ErrorOr<void> write_new_file(PosixIo&, int fd, const std::string& path, std::string_view contents);

// Makes the folder and its parents; an existing folder is fine.
ErrorOr<void> make_folders(const std::string& path);

}

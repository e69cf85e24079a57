/*
 * Stores the app's files in one folder through POSIX calls. replace() and remove() go through
 * PosixIo, which a caller may supply, while stamp(), read() and make_folders() call the system
 * directly. A missing file gives an empty result from stamp() and read() and success from
 * remove(). system_error() turns a failed call into an Error with the path and the system's
 * reason.
 */
#include "platform/posix/posix_file_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

int PosixIo::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t PosixIo::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int PosixIo::fsync(int fd) { return ::fsync(fd); }
int PosixIo::close(int fd) { return ::close(fd); }
int PosixIo::rename(const char* from, const char* to) { return ::rename(from, to); }
int PosixIo::unlink(const char* path) { return ::unlink(path); }

namespace {

Error system_error(std::string_view what, const std::string& path, int error_number)
{
    return Error { std::string(what) + " " + path + ": " + std::strerror(error_number) };
}

}

// A null io selects the store's own m_default_io; otherwise only the pointer is kept, so the
// object behind it must outlive the store.
PosixFileStore::PosixFileStore(std::string folder, PosixIo* io)
    : m_folder(std::move(folder))
    , m_io(io ? io : &m_default_io)
{
}

std::string PosixFileStore::path(std::string_view name) const
{
    std::string result = m_folder;
    if (!result.empty() && result.back() != '/')
        result += '/';
    result += name;
    return result;
}

ErrorOr<std::optional<FileStamp>> PosixFileStore::stamp(std::string_view name)
{
    auto const full = path(name);
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::optional<FileStamp> {};
        return system_error("cannot look at", full, errno);
    }
    if (!S_ISREG(info.st_mode))
        return Error { full + " is not a regular file" };
    FileStamp result;
    result.size = info.st_size;
    result.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    result.change_ns = static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
    // replace() renames a file made while the old one still existed, so the inode differs even if
    // size and times match.
    result.inode = info.st_ino;
    return std::optional<FileStamp>(result);
}

ErrorOr<std::optional<std::string>> PosixFileStore::read(std::string_view name)
{
    auto const full = path(name);
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<std::string> {};
        return system_error("cannot open", full, errno);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // close() may change errno, so the reason is saved first.
            int const error_number = errno;
            ::close(fd);
            return system_error("cannot read", full, error_number);
        }
        if (n == 0)
            break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(contents));
}

ErrorOr<void> PosixFileStore::replace(std::string_view name, std::string_view contents)
{
    auto const full = path(name);
    // Lies beside the target, so the rename stays within one folder and can replace the old file
    // in one step.
    auto const temporary = full + ".tmp";
    int fd = m_io->open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return system_error("cannot create", temporary, errno);

    // The error number comes in by value, read before close() and unlink() can change errno.
    auto fail = [&](std::string_view what, int error_number) -> ErrorOr<void> {
        m_io->close(fd);
        m_io->unlink(temporary.c_str());
        return system_error(what, temporary, error_number);
    };

    size_t written = 0;
    // write() may take only part: after 4096 of 10000 bytes, the next call starts at 4096 and asks
    // for 5904.
    while (written < contents.size()) {
        ssize_t n = m_io->write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write", errno);
        }
        // No progress is reported as a full disk, since retrying could loop forever.
        if (n == 0)
            return fail("cannot write", ENOSPC);
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
    if (m_io->fsync(fd) != 0)
        return fail("cannot flush", errno);
    // fail() is not used here, because it would close the descriptor a second time.
    if (m_io->close(fd) != 0) {
        int const error_number = errno;
        m_io->unlink(temporary.c_str());
        return system_error("cannot close", temporary, error_number);
    }
    if (m_io->rename(temporary.c_str(), full.c_str()) != 0) {
        int const error_number = errno;
        m_io->unlink(temporary.c_str());
        return system_error("cannot rename over", full, error_number);
    }
    // The rename is on disk only once the folder is flushed.
    int folder_fd = m_io->open(m_folder.empty() ? "." : m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // The new file is already in place by now, so an error from here on means only that the rename
    // may not survive a crash.
    if (folder_fd < 0)
        return system_error("cannot open folder", m_folder, errno);
    int const synced = m_io->fsync(folder_fd);
    int const error_number = errno;
    m_io->close(folder_fd);
    if (synced != 0)
        return system_error("cannot flush folder", m_folder, error_number);
    return {};
}

ErrorOr<void> PosixFileStore::remove(std::string_view name)
{
    auto const full = path(name);
    if (m_io->unlink(full.c_str()) != 0 && errno != ENOENT)
        return system_error("cannot delete", full, errno);
    return {};
}

ErrorOr<void> make_folders(const std::string& path)
{
    if (path.empty())
        return {};
    // Makes each prefix in turn: /a/b gives /a, then /a/b. Starting at 1 skips a leading slash,
    // which would give an empty prefix.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        auto const part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return system_error("cannot make folder", part, errno);
    }
    // mkdir() also gives EEXIST for a plain file of that name, so the finished path is checked to
    // be a folder.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Error { path + " is not a folder" };
    return {};
}

}

/*
 * Reads, stamps, appends to, replaces, renames and deletes named files in one folder through POSIX
 * calls. claim() takes the locks and only then clears temporary files left by an earlier run. A
 * replacement goes from create_temporary() through write_new_file() to a rename and
 * flush_folder(), while reads and appends go through open_plain(), which settles links, file type
 * and size before any data moves. Failures come back as an Error whose kind is derived from errno,
 * so errno is saved wherever a clean-up call comes before its use.
 */
#include "backends/posix/posix_file_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace korvane {

int PosixIo::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t PosixIo::read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t PosixIo::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int PosixIo::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int PosixIo::lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int PosixIo::fsync(int fd) { return ::fsync(fd); }
int PosixIo::flock(int fd, int operation) { return ::flock(fd, operation); }
int PosixIo::close(int fd) { return ::close(fd); }
int PosixIo::rename(const char* from, const char* to) { return ::rename(from, to); }
int PosixIo::unlink(const char* path) { return ::unlink(path); }
int PosixIo::rmdir(const char* path) { return ::rmdir(path); }

int PosixIo::rename_noreplace(const char* from, const char* to)
{
    // The kernel checks the target name and renames in one step; a separate check beforehand would
    // leave a gap in which the name could be taken.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a new link fails on an existing name just the same.
    if (::link(from, to) != 0)
        return -1;
    // After the link the file has both names, and dropping the old one completes the move.
    return ::unlink(from);
}

namespace {

constexpr std::string_view temporary_infix = ".tmp.";
constexpr size_t temporary_letters = 6;
constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A file the app does not read for what it is; the reason names no folder.
Error shape_error(const std::string& path, const std::string& is)
{
    return Error { path + " " + is, ErrorKind::Other, "it " + is };
}

// Shifting by 20 divides by 1048576, so a limit of 16777216 bytes would read as 16 MiB.
std::string too_large() { return "is larger than " + std::to_string(FileStore::max_file_size >> 20) + " MiB"; }

bool is_letter(char c) { return letters.find(c) != std::string_view::npos; }

// Opens a file of the folder as a plain file: never through a link, never
// waiting on a FIFO or a device. -1 with errno ENOENT when there is none.
// `size`, when given, gets the file's size as it was opened.
ErrorOr<int> open_plain(PosixIo& io, const std::string& path, int flags, mode_t mode, std::int64_t* size = nullptr)
{
    // O_NOFOLLOW covers only the last part of the path; a linked folder on the way is still
    // followed. O_CLOEXEC keeps the descriptor, and any lock on it, out of programs started later.
    int const fd = io.open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        int const error_number = errno;
        if (error_number == ENOENT)
            return -1;
        if (error_number == ELOOP)
            return shape_error(path, "is a link, which the app does not follow");
        // A non-blocking open for writing gives ENXIO on a FIFO that nobody reads, so it gets the
        // same words as the file type check below.
        if (error_number == ENXIO)
            return shape_error(path, "is not a plain file");
        return system_error("cannot open", path, error_number);
    }
    struct stat info {};
    if (io.fstat(fd, &info) != 0) {
        // Saved first, because close() may set errno itself.
        int const error_number = errno;
        io.close(fd);
        return system_error("cannot look at", path, error_number);
    }
    // The type is asked of the open descriptor, not of the path, so the answer holds for the very
    // file that will be used.
    if (!S_ISREG(info.st_mode)) {
        io.close(fd);
        return shape_error(path, "is not a plain file");
    }
    if (info.st_size > FileStore::max_file_size) {
        io.close(fd);
        return shape_error(path, too_large());
    }
    if (size)
        *size = info.st_size;
    return fd;
}

// The files the app writes through replace(), on any platform that keeps its files here.
constexpr std::string_view own_files[] = { "savedata.ini", "notifications.txt", "facebook_outbox.jsonl", "facebook_login.txt" };

// One of the store's temporary files: "NAME.tmp.XXXXXX" for a file of the app's own.
bool is_temporary_name(std::string_view name)
{
    // The infix and letters take the last 11 characters. For "savedata.ini.tmp.Ab12Cd", 23
    // characters long, infix_at is 12 and the file part is "savedata.ini". A name of 11 characters
    // or fewer gives 0 and is turned down, as it has no file part.
    size_t const infix_at = name.size() - std::min(name.size(), temporary_infix.size() + temporary_letters);
    if (infix_at == 0 || name.substr(infix_at, temporary_infix.size()) != temporary_infix)
        return false;
    auto const file = name.substr(0, infix_at);
    // Requiring a known file name keeps the clean-up away from foreign files that happen to end in
    // the same pattern.
    if (std::find(std::begin(own_files), std::end(own_files), file) == std::end(own_files))
        return false;
    auto const suffix = name.substr(infix_at + temporary_infix.size());
    return std::all_of(suffix.begin(), suffix.end(), is_letter);
}

// ReadOnly matters beyond the message: claim() tries the lock file again without write access when
// it sees that kind.
ErrorKind kind_of(int error_number)
{
    switch (error_number) {
    case ENOSPC:
    case EDQUOT: return ErrorKind::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM: return ErrorKind::ReadOnly;
    default: return ErrorKind::Other;
    }
}

}

Error system_error(std::string_view what, const std::string& path, int error_number)
{
    std::string reason = std::strerror(error_number);
    return Error { std::string(what) + " " + path + ": " + reason, kind_of(error_number), reason };
}

// A given io is borrowed and must outlive the store, whose destructor still closes through it. The
// seed mixes several sources so that two processes are unlikely to pick the same names; a clash
// costs only another attempt, since create_temporary() never opens an existing file.
PosixFileStore::PosixFileStore(std::string folder, PosixIo* io)
    : m_folder(std::move(folder))
    , m_io(io ? io : &m_default_io)
    , m_names(static_cast<std::minstd_rand::result_type>(std::random_device {}() ^ static_cast<unsigned>(::getpid())
          ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())))
{
}

// Closing the descriptors is what releases the claim, so they stay open for the store's whole
// life.
PosixFileStore::~PosixFileStore()
{
    if (m_claim_fd >= 0)
        m_io->close(m_claim_fd);
    if (m_folder_claim_fd >= 0)
        m_io->close(m_folder_claim_fd);
}

std::string PosixFileStore::path(std::string_view name) const { return file_path(m_folder, name); }

std::string file_path(const std::string& folder, std::string_view name)
{
    std::string result = folder;
    if (!result.empty() && result.back() != '/')
        result += '/';
    result += name;
    return result;
}

namespace {

// An exclusive lock on the descriptor, or InUse when another holds one; closes it when not taken.
ErrorOr<FolderClaim> lock(PosixIo& io, int fd, const std::string& path)
{
    // LOCK_NB makes a lock held elsewhere fail with EWOULDBLOCK instead of waiting for it. An
    // interrupted call says nothing about the lock and is repeated.
    while (io.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int const error_number = errno;
        if (error_number == EINTR)
            continue;
        io.close(fd);
        if (error_number == EWOULDBLOCK)
            return FolderClaim::InUse;
        return system_error("cannot lock", path, error_number);
    }
    return FolderClaim::Held;
}

}

ErrorOr<FolderClaim> PosixFileStore::claim()
{
    // A second claim must not lock again: flock treats a newly opened descriptor as another
    // holder, so the store would find its own folder in use.
    if (m_folder_claim_fd >= 0)
        return FolderClaim::Held;
    // The folder's own lock holds however its files are deleted; the lock
    // file's keeps out an older build, which knows only that one.
    std::string const folder = m_folder.empty() ? "." : m_folder;
    int const folder_fd = m_io->open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0)
        return system_error("cannot open", folder, errno);
    auto folder_lock = lock(*m_io, folder_fd, folder);
    // lock() has already closed folder_fd in both of these cases.
    if (folder_lock.is_error() || folder_lock.value() == FolderClaim::InUse)
        return folder_lock;

    auto const full = path(claim_name);
    // Created when absent and not deleted afterwards; the lock on it carries the claim, not its
    // presence.
    auto opened = open_plain(*m_io, full, O_RDWR | O_CREAT, 0600);
    // A read-only folder is still the app's to run on: changes wait in memory.
    if (opened.is_error() && opened.error().kind == ErrorKind::ReadOnly)
        opened = open_plain(*m_io, full, O_RDONLY, 0);
    if (opened.is_error()) {
        m_io->close(folder_fd);
        return opened.error();
    }
    // The descriptor is -1 when the folder is read-only and has no lock file. The folder's own
    // lock then carries the claim alone.
    if (opened.value() >= 0) {
        auto file_lock = lock(*m_io, opened.value(), full);
        // lock() closed the lock file's descriptor, but the folder's is still open here, and
        // closing it also gives up the folder's lock.
        if (file_lock.is_error() || file_lock.value() == FolderClaim::InUse) {
            m_io->close(folder_fd);
            return file_lock;
        }
    }
    // Stored only after both steps succeeded, so a failed claim leaves the members at -1 and can
    // be tried again.
    m_folder_claim_fd = folder_fd;
    m_claim_fd = opened.value();
    remove_leftovers();
    return FolderClaim::Held;
}

// Only once the folder is ours: a temporary file of a running app is not a leftover.
void PosixFileStore::remove_leftovers()
{
    DIR* folder = ::opendir(m_folder.empty() ? "." : m_folder.c_str());
    if (!folder)
        return;
    // Names are collected first and deleted after the listing, since readdir does not promise what
    // it returns for entries that change while the folder is being read.
    std::vector<std::string> leftovers;
    while (dirent* entry = ::readdir(folder)) {
        if (is_temporary_name(entry->d_name))
            leftovers.push_back(path(entry->d_name));
    }
    ::closedir(folder);
    // A leftover that cannot be removed is harmless: every new temporary file gets a fresh name.
    for (auto const& leftover : leftovers) {
        // lstat looks at the entry itself, so a link is unlinked and its target left alone. rmdir
        // takes only an empty folder; one with contents stays.
        struct stat info {};
        if (m_io->lstat(leftover.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            m_io->rmdir(leftover.c_str());
        else
            m_io->unlink(leftover.c_str());
    }
}

ErrorOr<std::optional<FileStamp>> PosixFileStore::stamp(std::string_view name)
{
    auto const full = path(name);
    struct stat info {};
    // A missing file is an ordinary answer, an empty optional, while every other failure is an
    // error.
    if (m_io->lstat(full.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::optional<FileStamp> {};
        return system_error("cannot look at", full, errno);
    }
    if (S_ISLNK(info.st_mode))
        return shape_error(full, "is a link, which the app does not follow");
    if (!S_ISREG(info.st_mode))
        return shape_error(full, "is not a plain file");
    FileStamp result;
    result.size = info.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    result.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    // Setting a file's modification time also updates its change time, so the stamp differs even
    // when the old modification time is put back. The inode adds to this: replace() brings in a
    // new file, made while the old one still existed.
    result.change_ns = static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
    result.inode = info.st_ino;
    return std::optional<FileStamp>(result);
}

ErrorOr<std::optional<std::string>> PosixFileStore::read(std::string_view name)
{
    auto const full = path(name);
    std::int64_t size = 0;
    auto opened = open_plain(*m_io, full, O_RDONLY, 0, &size);
    if (opened.is_error())
        return opened.error();
    int const fd = opened.value();
    if (fd < 0)
        return std::optional<std::string> {};
    // Room for the whole file at once: a large file grown by doubling is copied and faulted in twice over.
    std::string contents;
    // The size is only a hint for the allocation; the loop reads until the end of the file,
    // whatever its length has become.
    contents.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        ssize_t n = m_io->read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int const error_number = errno;
            m_io->close(fd);
            return system_error("cannot read", full, error_number);
        }
        if (n == 0)
            break;
        contents.append(buffer, static_cast<size_t>(n));
        // The size checked at opening can be out of date if the file grows meanwhile. Checking
        // after each block keeps the contents from passing the limit by more than one 64 KiB
        // buffer.
        if (static_cast<std::int64_t>(contents.size()) > max_file_size) {
            m_io->close(fd);
            return shape_error(full, too_large());
        }
    }
    m_io->close(fd);
    return std::optional<std::string>(std::move(contents));
}

ErrorOr<int> PosixFileStore::create_temporary(const std::string& full, std::string& temporary)
{
    // As mkstemp does it: a fresh name, created only if nothing has it, so no
    // leftover in any shape and no other writer ever shares the file.
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    int error_number = EEXIST;
    // Only a taken name is worth another try; any other error ends the loop at once and is the one
    // reported.
    for (int attempt = 0; attempt < 100 && error_number == EEXIST; ++attempt) {
        temporary = full;
        temporary += temporary_infix;
        for (size_t i = 0; i < temporary_letters; ++i)
            temporary += letters[pick(m_names)];
        int const fd = m_io->open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        error_number = errno;
    }
    return system_error("cannot create", temporary, error_number);
}

// Takes over the descriptor: it is closed on every way out, so the caller must not close it again.
ErrorOr<void> write_new_file(PosixIo& io, int fd, const std::string& path, std::string_view contents)
{
    // The callers' errno arrives by value, so closing and unlinking here cannot change the
    // reported reason.
    auto fail = [&](std::string_view what, int error_number) -> ErrorOr<void> {
        io.close(fd);
        io.unlink(path.c_str());
        return system_error(what, path, error_number);
    };

    size_t written = 0;
    // A write may take only part of the data. If 4 of 10 bytes go through, the next call starts at
    // offset 4 and asks for 6.
    while (written < contents.size()) {
        ssize_t n = io.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write", errno);
        }
        // Zero bytes written sets no errno and would repeat forever, so it is reported as a full
        // disk.
        if (n == 0)
            return fail("cannot write", ENOSPC);
        written += static_cast<size_t>(n);
    }
    // The flush has to come before the caller's rename; otherwise a power cut could leave the
    // final name on a file whose data never reached the disk.
    if (io.fsync(fd) != 0)
        return fail("cannot flush", errno);
    // Does not go through fail(), which would close the descriptor a second time.
    if (io.close(fd) != 0) {
        int const error_number = errno;
        io.unlink(path.c_str());
        return system_error("cannot close", path, error_number);
    }
    return {};
}

ErrorOr<void> PosixFileStore::replace(std::string_view name, std::string_view contents)
{
    // The temporary name extends the full path, so both files lie in the same folder and the
    // rename stays within one file system.
    auto const full = path(name);
    std::string temporary;
    auto created = create_temporary(full, temporary);
    if (created.is_error())
        return created.error();
    int const fd = created.value();

    // write_new_file() has already closed and deleted the temporary file when it fails.
    if (auto written = write_new_file(*m_io, fd, temporary, contents); written.is_error())
        return written.error();
    if (m_io->rename(temporary.c_str(), full.c_str()) != 0) {
        int const error_number = errno;
        m_io->unlink(temporary.c_str());
        return system_error("cannot rename over", full, error_number);
    }
    flush_folder();
    return {};
}

// The rename is on disk only once the folder is flushed. The new file is in
// place either way, so a folder that cannot be flushed (no read permission, a
// file system without folder flushes) is reported once and fails nothing.
void PosixFileStore::flush_folder()
{
    std::string const folder = m_folder.empty() ? "." : m_folder;
    int const folder_fd = m_io->open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int synced = -1;
    // Holds the reason of a failed open; after a successful one it is overwritten by the flush's
    // result.
    int error_number = errno;
    if (folder_fd >= 0) {
        synced = m_io->fsync(folder_fd);
        error_number = errno;
        m_io->close(folder_fd);
    }
    if (synced == 0 || m_folder_flush_failed)
        return;
    m_folder_flush_failed = true;
    if (m_log)
        m_log(system_error("cannot flush the folder", folder, error_number).message
            + "; files are written, but a power cut could undo the latest change");
}

// Writes in place, without a temporary file or a flush. An error midway therefore leaves the bytes
// written so far at the end of the file.
ErrorOr<void> PosixFileStore::append(std::string_view name, std::string_view text)
{
    auto const full = path(name);
    auto opened = open_plain(*m_io, full, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (opened.is_error())
        return opened.error();
    int const fd = opened.value();
    // With O_CREAT a missing file would have been created, so ENOENT here points to the path
    // leading to it and counts as a failure.
    if (fd < 0)
        return system_error("cannot create", full, ENOENT);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = m_io->write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int const error_number = n < 0 ? errno : ENOSPC;
            m_io->close(fd);
            return system_error("cannot write", full, error_number);
        }
        done += static_cast<size_t>(n);
    }
    if (m_io->close(fd) != 0)
        return system_error("cannot close", full, errno);
    return {};
}

// Deleting a file that is not there succeeds, so a caller may repeat it.
ErrorOr<void> PosixFileStore::remove(std::string_view name)
{
    auto const full = path(name);
    if (m_io->unlink(full.c_str()) != 0 && errno != ENOENT)
        return system_error("cannot delete", full, errno);
    return {};
}

// Unlike replace(), this does not overwrite: an existing target is an error and both files stay as
// they are.
ErrorOr<void> PosixFileStore::rename(std::string_view from, std::string_view to)
{
    auto const source = path(from);
    if (m_io->rename_noreplace(source.c_str(), path(to).c_str()) != 0)
        return system_error("cannot rename", source + " to " + std::string(to), errno);
    flush_folder();
    return {};
}

ErrorOr<void> make_folders(const std::string& path)
{
    if (path.empty())
        return {};
    // Makes each prefix that ends before a slash or at the end of the path: "/a/b" gives "/a",
    // then "/a/b". Starting at 1 skips the empty prefix before a leading slash.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        auto const part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return system_error("cannot make folder", part, errno);
    }
    struct stat info {};
    // EEXIST above is also what mkdir says of a plain file, so the result is checked here. stat
    // follows links, so a link to a folder is accepted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Error { path + " is not a folder" };
    return {};
}

}

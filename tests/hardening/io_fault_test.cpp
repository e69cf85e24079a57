// Every file operation of a changing access fails in turn: the old file must
// stay whole, the failure goes to the debug log, and the change stays in
// memory until an access succeeds in writing it.
#include "app/app.h"
#include "backends/headless/headless_platform.h"
#include "backends/headless/text_format.h"
#include "backends/posix/posix_file_store.h"
#include "platform/storage.h"
#include "platform/system.h"
#include "save_workload.h"
#include "state/save_file.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace korvane::testing {
namespace {

enum class Op { Open, Read, Write, Fstat, Lstat, Fsync, Flock, Close, Rename, Unlink };

const char* op_name(Op op)
{
    switch (op) {
    case Op::Open: return "open";
    case Op::Read: return "read";
    case Op::Write: return "write";
    case Op::Fstat: return "fstat";
    case Op::Lstat: return "lstat";
    case Op::Fsync: return "fsync";
    case Op::Flock: return "flock";
    case Op::Close: return "close";
    case Op::Rename: return "rename";
    case Op::Unlink: return "unlink";
    }
    return "?";
}

// What a call works on: a file by its name, "folder", or "NAME.tmp.*" for a
// temporary file, whose name is new every time.
std::string target_name(const std::string& path)
{
    if (std::filesystem::is_directory(path))
        return "folder";
    auto name = std::filesystem::path(path).filename().string();
    if (auto const at = name.rfind(".tmp."); at != std::string::npos)
        name = name.substr(0, at) + ".tmp.*";
    return name;
}

struct Call {
    Op op;
    std::string target; // for calls on a descriptor, what it was opened on

    std::string describe() const { return std::string(op_name(op)) + " " + target; }
};

enum class Fault {
    Error,            // the call fails with `error`
    ShortThenError,   // a write takes half its bytes, the next write fails with `error`
    ShortThenSuccess, // a write takes half its bytes, the next write takes the rest
    WritesNothing,    // a write returns 0
};

// The system calls of the file store, recorded; one of them can be made to fail.
class FaultyIo final : public PosixIo {
public:
    struct Plan {
        size_t call;
        Fault fault;
        int error;
    };

    int open(const char* path, int flags, mode_t mode) override
    {
        if (auto failed = fail_now({ Op::Open, target_name(path) }))
            return *failed;
        int fd = PosixIo::open(path, flags, mode);
        if (fd >= 0)
            m_paths[fd] = target_name(path);
        return fd;
    }
    ssize_t read(int fd, void* data, size_t size) override
    {
        if (auto failed = fail_now({ Op::Read, m_paths[fd] }))
            return *failed;
        return PosixIo::read(fd, data, size);
    }
    int fstat(int fd, struct stat* info) override
    {
        if (auto failed = fail_now({ Op::Fstat, m_paths[fd] }))
            return *failed;
        return PosixIo::fstat(fd, info);
    }
    int lstat(const char* path, struct stat* info) override
    {
        if (auto failed = fail_now({ Op::Lstat, target_name(path) }))
            return *failed;
        return PosixIo::lstat(path, info);
    }
    int flock(int fd, int operation) override
    {
        if (auto failed = fail_now({ Op::Flock, m_paths[fd] }))
            return *failed;
        return PosixIo::flock(fd, operation);
    }
    ssize_t write(int fd, const void* data, size_t size) override
    {
        size_t const index = calls.size();
        if (disk_full) {
            record({ Op::Write, m_paths[fd] });
            errno = ENOSPC;
            return -1;
        }
        if (m_error_on_next_write) {
            record({ Op::Write, m_paths[fd] });
            errno = *std::exchange(m_error_on_next_write, std::nullopt);
            return -1;
        }
        if (plan && plan->call == index && plan->fault != Fault::Error) {
            record({ Op::Write, m_paths[fd] });
            if (plan->fault == Fault::WritesNothing)
                return 0;
            if (plan->fault == Fault::ShortThenError)
                m_error_on_next_write = plan->error;
            return PosixIo::write(fd, data, size / 2);
        }
        if (auto failed = fail_now({ Op::Write, m_paths[fd] }))
            return *failed;
        return PosixIo::write(fd, data, size);
    }
    int fsync(int fd) override
    {
        if (auto failed = fail_now({ Op::Fsync, m_paths[fd] }))
            return *failed;
        return PosixIo::fsync(fd);
    }
    int close(int fd) override
    {
        auto const path = m_paths[fd];
        m_paths.erase(fd);
        int const closed = PosixIo::close(fd); // the descriptor is gone either way
        if (auto failed = fail_now({ Op::Close, path }))
            return *failed;
        return closed;
    }
    int rename(const char* from, const char* to) override
    {
        if (auto failed = fail_now({ Op::Rename, target_name(from) + " -> " + target_name(to) }))
            return *failed;
        return PosixIo::rename(from, to);
    }
    int unlink(const char* path) override
    {
        if (auto failed = fail_now({ Op::Unlink, target_name(path) }))
            return *failed;
        return PosixIo::unlink(path);
    }

    std::vector<Call> calls;
    std::optional<Plan> plan;
    bool disk_full { false };
    // Calls that fail every time, by what they describe ("read savedata.ini"), with their error.
    std::map<std::string, int> broken;

private:
    void record(Call call) { calls.push_back(std::move(call)); }
    std::optional<int> fail_now(Call call)
    {
        size_t const index = calls.size();
        auto const failing = broken.find(call.describe());
        record(std::move(call));
        if (plan && plan->call == index && plan->fault == Fault::Error) {
            errno = plan->error;
            return -1;
        }
        if (failing != broken.end()) {
            errno = failing->second;
            return -1;
        }
        return std::nullopt;
    }

    std::map<int, std::string> m_paths;
    std::optional<int> m_error_on_next_write;
};

std::string const old_file = "; kept\n[save1]\nTotal=10\nDay=2\n\n[Date]\n0=5/3/2026\n1=6/3/2026\n\n[Dailytotal]\n0=10\n1=10\n";

// A save file in a fresh folder whose file operations go through FaultyIo.
struct Rig {
    Rig()
    {
        files.set_log([this](std::string_view line) { log.log(line); });
        write_file(path(), old_file);
        auto file = save.open(); // loaded before the faults begin
    }
    std::string path() const { return folder.file("savedata.ini"); }
    std::string contents() const { return read_file(path()); }
    void change(Whole total, Whole credit)
    {
        auto file = save.open();
        file.write_number("save1", "Total", static_cast<double>(total));
        file.write_number("save1", "Credit", static_cast<double>(credit));
    }

    TempFolder folder;
    FaultyIo io;
    RecordingSystem log;
    PosixFileStore files { folder.path(), &io };
    SaveFile save { files, log };
};

// The calls of one changing access, in order.
std::vector<Call> calls_of_a_changing_access()
{
    Rig rig;
    rig.io.calls.clear();
    rig.change(14, 1000);
    return rig.io.calls;
}

TEST(IoFaults, AChangingAccessFlushesTheNewFileBeforeTheRenameAndTheFolderAfterIt)
{
    std::vector<std::string> described;
    for (auto const& call : calls_of_a_changing_access())
        described.push_back(call.describe());
    EXPECT_EQ(described,
        (std::vector<std::string> { "lstat savedata.ini", "open savedata.ini.tmp.*", "write savedata.ini.tmp.*",
            "fsync savedata.ini.tmp.*", "close savedata.ini.tmp.*", "rename savedata.ini.tmp.* -> savedata.ini", "open folder",
            "fsync folder", "close folder", "lstat savedata.ini" }))
        << "see that the file is as read, write a new temporary file, flush it, rename it over the file, flush the folder";
}

struct FaultCase {
    Fault fault;
    int error;
    const char* name;
};

std::vector<FaultCase> faults_for(Op op)
{
    switch (op) {
    case Op::Open: return { { Fault::Error, ENOSPC, "ENOSPC" }, { Fault::Error, EACCES, "EACCES" }, { Fault::Error, EIO, "EIO" } };
    case Op::Write:
        return { { Fault::Error, ENOSPC, "ENOSPC" }, { Fault::Error, EIO, "EIO" }, { Fault::Error, EDQUOT, "EDQUOT" },
            { Fault::ShortThenError, ENOSPC, "short write, then ENOSPC" }, { Fault::ShortThenSuccess, 0, "short write, then the rest" },
            { Fault::WritesNothing, 0, "a write of nothing" } };
    case Op::Fsync: return { { Fault::Error, EIO, "EIO" }, { Fault::Error, ENOSPC, "ENOSPC" } };
    case Op::Close: return { { Fault::Error, EIO, "EIO" } };
    case Op::Rename: return { { Fault::Error, ENOSPC, "ENOSPC" }, { Fault::Error, EIO, "EIO" }, { Fault::Error, EACCES, "EACCES" } };
    case Op::Unlink: return { { Fault::Error, EIO, "EIO" } };
    default: return {};
    }
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

int temporary_files(const std::string& folder)
{
    int count = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        count += contains(entry.path().filename().string(), ".tmp");
    return count;
}

TEST(IoFaults, EachFailingOperationKeepsTheOldFileWholeAndTheChangeInMemoryUntilTheNextAccess)
{
    auto const calls = calls_of_a_changing_access();
    size_t const rename_at = std::find_if(calls.begin(), calls.end(), [](auto const& c) { return c.op == Op::Rename; }) - calls.begin();
    ASSERT_LT(rename_at, calls.size());
    int cases = 0;
    for (size_t at = 0; at < calls.size(); ++at) {
        for (auto const& fault : faults_for(calls[at].op)) {
            SCOPED_TRACE(calls[at].describe() + ": " + fault.name);
            ++cases;
            Rig rig;
            rig.io.calls.clear();
            rig.io.plan = FaultyIo::Plan { at, fault.fault, fault.error };
            rig.change(14, 1000);

            // A folder that cannot be closed after its flush and a write finished in two
            // parts lose nothing; every other fault fails the write.
            bool const harmless = fault.fault == Fault::ShortThenSuccess || (calls[at].op == Op::Close && at > rename_at);
            bool const renamed = at > rename_at;
            if (harmless) {
                EXPECT_TRUE(rig.log.lines.empty()) << rig.log.lines.front();
                EXPECT_TRUE(contains(rig.contents(), "Total=14"));
                continue;
            }
            if (renamed) {
                // The new file is in place: the change is stored, and the folder's flush is reported once.
                EXPECT_TRUE(contains(rig.contents(), "Total=14"));
                ASSERT_EQ(rig.log.lines.size(), 1u);
                EXPECT_TRUE(contains(rig.log.lines[0], "cannot flush the folder")) << rig.log.lines[0];
                EXPECT_TRUE(contains(rig.log.lines[0], std::strerror(fault.error))) << rig.log.lines[0];
                rig.io.plan.reset();
                rig.io.calls.clear();
                { auto file = rig.save.open(); }
                EXPECT_EQ(rig.io.calls.size(), 1u) << "nothing is written again: " << rig.io.calls.back().describe();
                continue;
            }
            EXPECT_EQ(rig.contents(), old_file) << "the old file must stay whole";
            EXPECT_EQ(temporary_files(rig.folder.path()), 0) << "the temporary file is taken away";
            ASSERT_EQ(rig.log.lines.size(), 1u);
            EXPECT_TRUE(contains(rig.log.lines[0], "savedata.ini could not be written")) << rig.log.lines[0];
            if (fault.error != 0) {
                EXPECT_TRUE(contains(rig.log.lines[0], std::strerror(fault.error))) << rig.log.lines[0];
            }

            // The disk works again: the next access, even one that only reads, writes the change.
            rig.io.plan.reset();
            {
                auto file = rig.save.open();
                EXPECT_EQ(file.read_whole("save1", "Total", 0), 14) << "the change lives on in memory";
                EXPECT_EQ(file.read_whole("save1", "Credit", 0), 1000);
            }
            auto const written = parse_save_text(rig.contents());
            ASSERT_TRUE(written);
            EXPECT_EQ(written->at({ "save1", "Total" }), "14");
            EXPECT_EQ(written->at({ "save1", "Credit" }), "1000");
            EXPECT_EQ(written->at({ "save1", "Day" }), "2");
            EXPECT_EQ(written->at({ "Date", "1" }), "6/3/2026");
            EXPECT_TRUE(contains(rig.contents(), "; kept"));
            ASSERT_EQ(rig.log.lines.size(), 2u);
            EXPECT_TRUE(contains(rig.log.lines[1], "written again")) << rig.log.lines[1];
        }
    }
    EXPECT_GE(cases, 20);
}

TEST(IoFaults, AFullDiskLogsOnceAndTheChangesOfEveryFailedAccessLandWhenThereIsRoomAgain)
{
    Rig rig;
    rig.io.disk_full = true;
    for (Whole credit = 1000; credit <= 3000; credit += 1000) {
        rig.change(10 + credit / 1000, credit);
        EXPECT_EQ(rig.contents(), old_file);
    }
    {
        auto file = rig.save.open();
        file.write_text("Date", 2, "7/3/2026");
    }
    EXPECT_EQ(rig.log.lines.size(), 1u) << "one report for the whole time the disk is full";
    EXPECT_EQ(temporary_files(rig.folder.path()), 0);

    rig.io.disk_full = false;
    { auto file = rig.save.open(); }
    auto const written = parse_save_text(rig.contents());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->at({ "save1", "Total" }), "13");
    EXPECT_EQ(written->at({ "save1", "Credit" }), "3000");
    EXPECT_EQ(written->at({ "Date", "2" }), "7/3/2026");
    EXPECT_EQ(written->at({ "Date", "0" }), "5/3/2026");
}

// The whole app on the headless platform, with its save file on FaultyIo.
class AppOnFaultyDisk {
public:
    explicit AppOnFaultyDisk(const std::string& save) { write_file(m_folder.file("savedata.ini"), save); }
    void start() { m_app.start(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_device.advance_frame();
            m_app.run_frame();
        }
    }
    void tap(double x, double y)
    {
        m_app.post(TapEvent { { x, y } });
        frames(1);
    }
    // The text drawn in the last frame at (x, y).
    std::string text_at(double x, double y)
    {
        auto const& list = m_app.runtime().draw_list();
        for (auto const& command : list.commands()) {
            if (command.kind == DrawCommand::Kind::Text && command.x == x && command.y == y)
                return std::string(list.text(command));
        }
        return "(nothing)";
    }
    std::string contents() const { return read_file(m_folder.file("savedata.ini")); }
    std::string log_lines() const
    {
        std::string lines;
        std::istringstream in(m_out.str());
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("log "))
                lines += line + "\n";
        }
        return lines;
    }

    std::string storage_lines() const { return lines_starting(m_out.str(), "storage "); }
    // How many times the save file was written, or tried.
    long writes() const
    {
        return std::count_if(m_io.calls.begin(), m_io.calls.end(), [](auto const& c) { return c.describe() == "open savedata.ini.tmp.*"; });
    }

    FaultyIo& io() { return m_io; }
    App& app() { return m_app; }

private:
    static HeadlessPlatform::Options options(const std::string& folder)
    {
        HeadlessPlatform::Options result;
        result.data_dir = folder;
        result.start = *parse_time("2026-03-07 09:30:00");
        return result;
    }

    TempFolder m_folder;
    std::ostringstream m_out;
    FaultyIo m_io;
    HeadlessPlatform m_device { m_out, options(m_folder.path()) };
    PosixFileStore m_files { m_folder.path(), &m_io };
    Platform m_platform { m_device.platform().clock, m_files, m_device.platform().system, m_device.platform().random,
        m_device.platform().dialogs, m_device.platform().notifications, m_device.platform().ads, m_device.platform().facebook,
        m_device.platform().storage };
    App m_app { m_platform, &m_device };
};

struct StorageFaultCase {
    int error;
    const char* told;
};

// The main menu opens no access of its own, so on it only the app's timer tries again.
TEST(IoFaults, AFailureToStoreIsToldOnceTriedEvery90FramesAndToldOkWhenTheChangeLands)
{
    std::string const before = "[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n";
    for (auto const& c : { StorageFaultCase { ENOSPC, "the disk is full" }, StorageFaultCase { EDQUOT, "the disk is full" },
             StorageFaultCase { EROFS, "the data folder is read-only" }, StorageFaultCase { EACCES, "the data folder is read-only" },
             StorageFaultCase { EPERM, "the data folder is read-only" }, StorageFaultCase { EIO, std::strerror(EIO) } }) {
        SCOPED_TRACE(std::strerror(c.error));
        AppOnFaultyDisk app(before);
        app.io().broken["open savedata.ini.tmp.*"] = c.error;
        app.start(); // stores "Push" at once
        app.frames(200);
        EXPECT_EQ(app.storage_lines(), "storage failed: " + std::string(c.told) + "\n");
        EXPECT_EQ(app.writes(), 4) << "the reward's write and the main menu's access at start, then frames 90 and 180";
        EXPECT_EQ(app.contents(), before);

        app.io().broken.clear();
        app.frames(69);
        EXPECT_EQ(app.writes(), 4) << "nothing is tried between the timer's rounds";
        app.frames(1);
        EXPECT_EQ(app.storage_lines(), "storage failed: " + std::string(c.told) + "\nstorage ok\n");
        auto const stored = parse_save_text(app.contents());
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->contains({ "save1", "Push" }));
        EXPECT_EQ(stored->at({ "save1", "Total" }), "10");
        app.frames(200);
        EXPECT_EQ(app.writes(), 5) << "nothing waits, so nothing is written again";
    }
}

TEST(IoFaults, AnotherReasonForFailingIsToldAgainAndTheDayLandsWhenStorageWorks)
{
    AppOnFaultyDisk app("[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n\n[Date]\n0=6/3/2026\n\n[Dailytotal]\n0=10\n");
    app.io().disk_full = true;
    app.start();
    app.frames(16);
    app.tap(320, 500); // training
    app.tap(320, 750); // start today
    app.io().disk_full = false;
    app.io().broken["open savedata.ini.tmp.*"] = EROFS;
    for (int tap = 0; tap < 5; ++tap) {
        app.frames(16);
        app.tap(320, 850); // done, continue, done, continue, done
    }
    app.frames(16);
    app.tap(320, 750); // just right
    EXPECT_EQ(app.storage_lines(), "storage failed: the disk is full\nstorage failed: the data folder is read-only\n");

    app.io().broken.clear();
    app.frames(90);
    EXPECT_EQ(app.storage_lines(), "storage failed: the disk is full\nstorage failed: the data folder is read-only\nstorage ok\n");
    auto const stored = parse_save_text(app.contents());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at({ "save1", "Total" }), "20");
    EXPECT_EQ(stored->at({ "save1", "Day" }), "2");
    EXPECT_EQ(stored->at({ "Date", "1" }), "7/3/2026");
    EXPECT_EQ(stored->at({ "save1", "Credit" }), "1000");
}

TEST(IoFaults, OnAFullDiskTheAppRunsAWholeDayOnWhatItHoldsInMemoryAndStoresItAllOnceThereIsRoom)
{
    std::string const before = "[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n\n[Date]\n0=6/3/2026\n\n[Dailytotal]\n0=10\n";
    AppOnFaultyDisk app(before);
    app.io().disk_full = true;
    app.start(); // the reward controller stores "Push" at once
    app.frames(16);
    app.tap(320, 500); // training
    app.tap(320, 750); // start today: 4, 3 and 3
    for (int tap = 0; tap < 5; ++tap) {
        app.frames(16);
        app.tap(320, 850); // done, continue, done, continue, done
    }
    app.frames(16);
    app.tap(320, 750); // just right
    app.frames(16);
    app.tap(320, 850); // continue to the record
    app.frames(1);

    ASSERT_NE(app.app().runtime().find("record_control"), nullptr) << "the app went on through the day";
    EXPECT_EQ(app.text_at(510, 330), "20") << "the total includes today's sets";
    EXPECT_EQ(app.text_at(510, 360), "2");
    EXPECT_EQ(app.text_at(230, 480), "7/3/2026") << "today's entry is read from memory";
    EXPECT_EQ(app.text_at(510, 480), "10");
    EXPECT_EQ(app.app().state().credit, 1000);
    EXPECT_EQ(app.contents(), before) << "the old file stays whole";
    auto const logged = app.log_lines();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_TRUE(contains(logged, "savedata.ini could not be written")) << logged;
    EXPECT_TRUE(contains(logged, std::strerror(ENOSPC))) << logged;

    // Room again: the main menu's access writes everything the day changed.
    app.io().disk_full = false;
    app.frames(16);
    app.tap(320, 850);
    app.frames(1);
    ASSERT_NE(app.app().runtime().find("start_control"), nullptr);
    auto const stored = parse_save_text(app.contents());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at({ "save1", "Total" }), "20");
    EXPECT_EQ(stored->at({ "save1", "Day" }), "2");
    EXPECT_EQ(stored->at({ "save1", "Credit" }), "1000");
    EXPECT_EQ(stored->at({ "save1", "Progress" }), "111");
    EXPECT_EQ(stored->at({ "Date", "0" }), "6/3/2026");
    EXPECT_EQ(stored->at({ "Date", "1" }), "7/3/2026");
    EXPECT_EQ(stored->at({ "Dailytotal", "1" }), "10");
    EXPECT_TRUE(stored->contains({ "save1", "Push" }));
    EXPECT_TRUE(stored->contains({ "save1", "Nextworkout" }));
    EXPECT_TRUE(contains(app.log_lines(), "written again")) << app.log_lines();
}

}
}

namespace korvane::testing {
namespace {

struct UnreadableCase {
    const char* call;
    int error;
};

// The app ran on defaults while the file could not be read, and recorded a day
// on them; once the file can be read again, what it holds wins.
TEST(IoFaults, AFileUnreadableForAMomentIsNeverOverwrittenWithWhatWasWorkedOutOnDefaults)
{
    for (auto const& c : { UnreadableCase { "open savedata.ini", EACCES }, UnreadableCase { "open savedata.ini", EMFILE },
             UnreadableCase { "read savedata.ini", EIO }, UnreadableCase { "lstat savedata.ini", EACCES } }) {
        SCOPED_TRACE(std::string(c.call) + ": " + std::strerror(c.error));
        TempFolder folder;
        write_file(folder.file("savedata.ini"), old_file);
        FaultyIo io;
        io.broken[c.call] = c.error;
        RecordingSystem log;
        PosixFileStore files(folder.path(), &io);
        SaveFile save(files, log);
        {
            auto file = save.open();
            Whole const day = file.read_count("save1", "Day", 0);
            file.write_number("save1", "Total", static_cast<double>(file.read_count("save1", "Total", 0) + 10));
            file.write_number("save1", "Day", static_cast<double>(day + 1));
            file.write_text("Date", day, "7/3/2026");
            file.write_number("save1", "Credit", 1000);
        }
        EXPECT_EQ(read_file(folder.file("savedata.ini")), old_file);

        io.broken.clear();
        {
            auto file = save.open();
            EXPECT_EQ(file.read_count("save1", "Total", 0), 10);
            EXPECT_EQ(file.read_count("save1", "Day", 0), 2);
            EXPECT_EQ(file.read_text("Date", 0, ""), "5/3/2026");
        }
        EXPECT_EQ(read_file(folder.file("savedata.ini")), old_file) << "nothing worked out on defaults is written";
        ASSERT_EQ(log.lines.size(), 3u);
        EXPECT_TRUE(contains(log.lines[0], "savedata.ini cannot be read")) << log.lines[0];
        EXPECT_TRUE(contains(log.lines[0], std::strerror(c.error))) << log.lines[0];
        EXPECT_TRUE(contains(log.lines[2], "set aside: save1/Total=10, save1/Day=1, Date/0=7/3/2026, save1/Credit=1000")) << log.lines[2];

        {
            auto file = save.open();
            file.write_number("save1", "Credit", 6000);
        }
        EXPECT_TRUE(contains(read_file(folder.file("savedata.ini")), "Total=10\nDay=2\nCredit=6000\n"));
    }
}

// What the platform is told, as lines; a set-aside file's whole text is kept.
class RecordingReport final : public StorageReport {
public:
    void storage_failed(const StorageProblem& problem) override { told.push_back("failed: " + problem_words(problem)); }
    void storage_ok() override { told.push_back("ok"); }
    void storage_unreadable(std::string_view name, std::string_view) override { told.push_back("unreadable: " + std::string(name)); }
    void storage_set_aside(std::string_view name, std::string_view contents) override
    {
        told.push_back("set aside: " + std::string(name));
        set_aside.emplace_back(contents);
    }

    std::vector<std::string> told;
    std::vector<std::string> set_aside;
};

struct OutsideCase {
    const char* name;
    void (*act)(const std::string& path);
    bool content_changed;
};

void change_mode(const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); }
void touch(const std::string& path)
{
    timespec const later[2] = { { 2'000'000'000, 0 }, { 2'000'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
}
// The same bytes under a new inode, as a backup put back or an editor's save of an unchanged file.
void copy_back(const std::string& path)
{
    write_file(path + ".copy", read_file(path));
    std::filesystem::rename(path + ".copy", path);
}
void edit_one_digit(const std::string& path)
{
    auto text = read_file(path);
    text.replace(text.find("Day=2"), 5, "Day=7");
    write_file(path, text);
}
// Other bytes under the very size and times the app last saw.
void edit_keeping_times(const std::string& path)
{
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    edit_one_digit(path);
    timespec const times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
void remove_file(const std::string& path) { std::filesystem::remove(path); }

// Between a write that failed and the next try, something outside touches the
// file. Only a change of its bytes makes it win over the waiting change, which
// then goes to the platform whole; its mode, times or inode alone change nothing.
TEST(IoFaults, TheFileWinsOverWaitingChangesOnlyWhenItsContentChanged)
{
    for (auto const& c : { OutsideCase { "chmod", change_mode, false }, OutsideCase { "touch", touch, false },
             OutsideCase { "the same bytes copied back", copy_back, false }, OutsideCase { "one digit edited", edit_one_digit, true },
             OutsideCase { "edited, its times put back", edit_keeping_times, true }, OutsideCase { "deleted", remove_file, true } }) {
        SCOPED_TRACE(c.name);
        Rig rig;
        RecordingReport report;
        rig.save.set_report(&report);
        rig.io.broken["open savedata.ini.tmp.*"] = EACCES;
        rig.change(14, 1000);
        ASSERT_EQ(report.told, (std::vector<std::string> { "failed: the data folder is read-only" }));
        auto const on_disk = [&] { return std::filesystem::exists(rig.path()) ? std::optional(rig.contents()) : std::nullopt; };
        c.act(rig.path());
        auto const outside = on_disk();

        rig.io.broken.clear();
        { auto file = rig.save.open(); }
        if (!c.content_changed) {
            EXPECT_EQ(report.told, (std::vector<std::string> { "failed: the data folder is read-only", "ok" }));
            auto const stored = parse_save_text(rig.contents());
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->at({ "save1", "Total" }), "14");
            EXPECT_EQ(stored->at({ "save1", "Credit" }), "1000");
            EXPECT_EQ(stored->at({ "save1", "Day" }), "2");
            EXPECT_TRUE(report.set_aside.empty());
            continue;
        }
        EXPECT_EQ(report.told, (std::vector<std::string> { "failed: the data folder is read-only", "set aside: savedata.ini", "ok" }));
        EXPECT_EQ(on_disk(), outside) << "what the file holds stays";
        ASSERT_EQ(report.set_aside.size(), 1u);
        auto const kept = parse_save_text(report.set_aside[0]);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->at({ "save1", "Total" }), "14");
        EXPECT_EQ(kept->at({ "save1", "Credit" }), "1000");
        EXPECT_EQ(kept->at({ "save1", "Day" }), "2") << "the file as the app held it, before the outside change";
        EXPECT_FALSE(rig.save.unstored()) << "nothing waits to be written over the file";
    }
}

// A folder that cannot be flushed after the rename fails nothing: the change
// is stored, the log says so once, and later accesses do not write again.
TEST(IoFaults, AFolderThatCannotBeFlushedIsReportedOnceAndNoAccessWritesAgainForIt)
{
    Rig rig;
    rig.io.broken["fsync folder"] = EINVAL;
    rig.io.calls.clear();
    for (Whole credit = 1000; credit <= 3000; credit += 1000) {
        rig.change(10, credit);
        for (int frame = 0; frame < 30; ++frame) {
            auto file = rig.save.open(); // the record pages read on every frame
            (void)file.read_count("save1", "Total", 0);
        }
    }
    auto const renames = std::count_if(rig.io.calls.begin(), rig.io.calls.end(), [](auto const& call) { return call.op == Op::Rename; });
    EXPECT_EQ(renames, 3) << "one write a change";
    ASSERT_EQ(rig.log.lines.size(), 1u);
    EXPECT_TRUE(contains(rig.log.lines[0], "cannot flush the folder")) << rig.log.lines[0];
    EXPECT_TRUE(contains(rig.contents(), "Credit=3000"));
}

}
}

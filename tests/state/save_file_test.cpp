/*
 * Drives a save file over a real folder on disk and checks what it reads, writes, keeps and logs.
 * The usual path is to put text in place with write(), open an access in a block of its own, and
 * look at the disk, the log or a second SaveFile once that block has closed. The block matters:
 * the tests expect a change on disk by the time its access has ended, not before. A second
 * SaveFile stands for a new launch, since it shares no parsed values with the first. The last test
 * compares whole files with SimpleIni's output instead of single values.
 */
#include "backends/posix/posix_file_store.h"
#include "platform/system.h"
#include "state/ini_text.h"
#include "state/save_file.h"
#include "support/ini_reference.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace korvane::testing {
namespace {

// A save file in a fresh folder.
class SaveFileTest : public ::testing::Test {
protected:
    std::string path() const { return m_folder.file("savedata.ini"); }
    std::string contents() const { return read_file(path()); }
    void write(const std::string& text) { write_file(path(), text); }

    // The order of these members matters: m_files takes its path from m_folder, and m_save is
    // built on m_files and m_log. Destruction runs the other way, so the folder is removed last.
    TempFolder m_folder;
    RecordingSystem m_log;
    PosixFileStore m_files { m_folder.path() };
    SaveFile m_save { m_files, m_log };
};

TEST_F(SaveFileTest, WithoutAFileEveryReadGivesItsDefaultAndNothingIsCreated)
{
    {
        auto file = m_save.open();
        EXPECT_EQ(file.read_whole("save1", "Progress", 111), 111);
        EXPECT_EQ(file.read_text("Date", 0, "None"), "None");
        EXPECT_EQ(file.read_number("save1", "Push", 0), 0);
    }
    // An access that just reads must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(SaveFileTest, WritesKeepEveryOtherKeyAndReadBackInANewLaunch)
{
    // The comment line and the [extra] section mean nothing to this test's writes, so they show
    // whether a rewrite carries along what it did not touch.
    write("; kept\n[extra]\nmine = 7\n[save1]\nTotal=10\nDay=2\n");
    {
        auto file = m_save.open();
        file.write_number("save1", "Total", 14);
        file.write_text("Date", 2, "9/6/2026");
        file.write_number("Dailytotal", 2, 4);
    }
    // A store and a SaveFile of their own, so the values below can come from the disk alone and
    // not from what m_save still holds.
    PosixFileStore files(m_folder.path());
    SaveFile relaunched(files, m_log);
    auto file = relaunched.open();
    EXPECT_EQ(file.read_whole("save1", "Total", 0), 14);
    EXPECT_EQ(file.read_whole("save1", "Day", 0), 2);
    EXPECT_EQ(file.read_text("Date", 2, "None"), "9/6/2026");
    EXPECT_EQ(file.read_whole("Dailytotal", 2, 0), 4);
    EXPECT_EQ(file.read_text("extra", "mine", ""), "7");
    EXPECT_NE(contents().find("; kept"), std::string::npos);
    EXPECT_NE(contents().find("Total=14\n"), std::string::npos) << "whole numbers are stored without a decimal point";
}

TEST_F(SaveFileTest, DatetimeReadsBackToTheSecond)
{
    // Two seconds before midnight, so a stored number that lost a little precision upwards would
    // roll over into the 24th instead of giving 23 December, 23:59:58.
    LocalTime const moment { 2026, 12, 22, 23, 59, 58 };
    {
        auto file = m_save.open();
        file.write_number("save1", "Nextworkout", add_days(to_datetime(moment), 1));
    }
    PosixFileStore files(m_folder.path());
    SaveFile relaunched(files, m_log);
    auto file = relaunched.open();
    EXPECT_EQ(to_local_time(file.read_number("save1", "Nextworkout", 0)), (LocalTime { 2026, 12, 23, 23, 59, 58 }));
}

struct TolerantCase {
    const char* name;
    const char* file;
    double expected; // "Progress" read with default -1
};
// GoogleTest finds this by its name and prints a case as its short name rather than as a dump of
// its bytes.
void PrintTo(const TolerantCase& c, std::ostream* os) { *os << c.name; }

class TolerantReads : public SaveFileTest, public ::testing::WithParamInterface<TolerantCase> { };

TEST_P(TolerantReads, ReadsWhatAnOlderOrHandEditedFileHolds)
{
    write(GetParam().file);
    auto file = m_save.open();
    // No case stores -1, so getting -1 back means the default was used and not a value from the
    // file.
    EXPECT_EQ(file.read_number("save1", "Progress", -1), GetParam().expected);
}

// The lambda at the end makes the names part of the test names, so they must be unique and hold
// just letters, digits and underscores. 1e999 is rejected because it lies beyond the largest
// double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Files, TolerantReads,
    ::testing::Values(TolerantCase { "crlf", "[save1]\r\nProgress=112\r\n", 112 },
        TolerantCase { "bom", "\xEF\xBB\xBF[save1]\nProgress=113\n", 113 },
        TolerantCase { "blanks", "[save1]\n  Progress   =   121  \n", 121 },
        TolerantCase { "quoted", "[save1]\nProgress=\"111.000000\"\n", 111 },
        TolerantCase { "comments", "# made by hand\n; and here\n[save1]\n# Progress=999\nProgress=131\n", 131 },
        TolerantCase { "no_final_newline", "[save1]\nProgress=211", 211 },
        TolerantCase { "other_sections", "[x]\nProgress=5\n[save1]\nProgress=212\n[y]\nz=1\n", 212 },
        TolerantCase { "text", "[save1]\nProgress=hello\n", -1 }, TolerantCase { "nan", "[save1]\nProgress=nan\n", -1 },
        TolerantCase { "infinity", "[save1]\nProgress=inf\n", -1 }, TolerantCase { "overflow", "[save1]\nProgress=1e999\n", -1 },
        TolerantCase { "trailing_junk", "[save1]\nProgress=111abc\n", -1 }, TolerantCase { "empty", "[save1]\nProgress=\n", -1 },
        TolerantCase { "binary", "\x01\x02\xff[save1\n=\n", -1 }),
    [](auto const& test) { return std::string(test.param.name); });

TEST_F(SaveFileTest, WholeReadsTruncateAndRejectWhatNoWholeNumberHolds)
{
    // Truncation goes towards zero: 12.9 gives 12, and -3.5 gives -3 where rounding down would
    // give -4. 1e300 is a valid double but fits no 64-bit integer, so the default comes back.
    // 9007199254740992 is 2^53, the end of the range in which a double holds every whole number
    // exactly.
    write("[save1]\nTotal=12.9\nDay=-3.5\nCredit=1e300\nPush=9007199254740992\n");
    auto file = m_save.open();
    EXPECT_EQ(file.read_whole("save1", "Total", 0), 12);
    EXPECT_EQ(file.read_whole("save1", "Day", 0), -3);
    EXPECT_EQ(file.read_whole("save1", "Credit", 0), 0);
    EXPECT_EQ(file.read_whole("save1", "Push", 0), 9007199254740992);
}

TEST_F(SaveFileTest, ABadValueIsNotLostNorSpreadsOnTheNextWrite)
{
    write("[save1]\nProgress=hello\nTotal=5\n");
    {
        auto file = m_save.open();
        // Writing an unrelated key forces the file out again, with the unreadable Progress still
        // in it as text.
        file.write_number("save1", "Credit", 1000);
    }
    EXPECT_NE(contents().find("Progress=hello"), std::string::npos);
    EXPECT_NE(contents().find("Total=5"), std::string::npos);
    EXPECT_NE(contents().find("Credit=1000"), std::string::npos);
}

TEST_F(SaveFileTest, QuotedTextsReadBackAsTheyWereAfterAWrite)
{
    // One outer pair of quotes is taken off on reading: key 0 keeps its inner pair, key 1 its
    // leading blank, and key 2 is left as plain text.
    write("[Date]\n0=\"\"4/3/2026\"\"\n1=\" 5/3/2026\"\n2=\"6/3/2026\"\n");
    {
        auto file = m_save.open();
        file.write_number("save1", "Credit", 1000);
    }
    // The first round reads what the access above wrote, the second what the first round wrote, so
    // a pair of quotes lost at each write would show.
    for (int launch = 0; launch < 2; ++launch) {
        SaveFile relaunched(m_files, m_log);
        auto file = relaunched.open();
        EXPECT_EQ(file.read_text("Date", 0, ""), "\"4/3/2026\"");
        EXPECT_EQ(file.read_text("Date", 1, ""), " 5/3/2026");
        EXPECT_EQ(file.read_text("Date", 2, ""), "6/3/2026");
        // The number differs in each round (2000, then 2001) because writing a value already
        // stored would not touch the file.
        file.write_number("save1", "Credit", 2000 + launch);
    }
}

TEST_F(SaveFileTest, AFileThatCannotBeReadIsKeptAndTheAppRunsOnDefaults)
{
    // A directory in the file's place makes reading fail even for root, whom permission bits would
    // not stop.
    std::filesystem::create_directory(path());
    {
        auto file = m_save.open();
        EXPECT_EQ(file.read_whole("save1", "Total", 0), 0);
        file.write_number("save1", "Total", 4);
        EXPECT_EQ(file.read_whole("save1", "Total", 0), 4) << "the change lives on in memory";
    }
    EXPECT_TRUE(std::filesystem::is_directory(path())) << "never overwritten";
    // Stops the test here when the log is empty, as front() on an empty vector is undefined.
    ASSERT_FALSE(m_log.lines.empty());
    EXPECT_NE(m_log.lines.front().find("savedata.ini cannot be read"), std::string::npos);

    // Once the file can be read again, what it holds wins over the change made on defaults, which is set aside.
    std::filesystem::remove(path());
    write("[save1]\nDay=3\n");
    {
        auto file = m_save.open();
        EXPECT_EQ(file.read_whole("save1", "Total", 0), 0);
        EXPECT_EQ(file.read_whole("save1", "Day", 0), 3);
    }
    // The whole text is compared, so the access that dropped Total=4 must not have written
    // anything either.
    EXPECT_EQ(contents(), "[save1]\nDay=3\n");
    ASSERT_EQ(m_log.lines.size(), 3u);
    EXPECT_NE(m_log.lines.back().find("set aside: save1/Total=4"), std::string::npos) << m_log.lines.back();
}

// Fails the rename of one write, as a full or failing disk would.
class FailingRename final : public PosixIo {
public:
    int rename(const char* from, const char* to) override
    {
        // Counts down to the real rename: with failures at 1, the first call fails and the second
        // goes through.
        if (failures > 0) {
            --failures;
            // Set as a real rename sets it, since callers learn the reason from errno and not from
            // the -1.
            errno = ENOSPC;
            return -1;
        }
        return PosixIo::rename(from, to);
    }
    int failures { 1 };
};

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileWholeAndTheNextAccessWritesTheChange)
{
    write("[save1]\nTotal=10\n");
    // Declared before the store that is given its address, so it outlives that store.
    FailingRename io;
    PosixFileStore files(m_folder.path(), &io);
    SaveFile save(files, m_log);
    {
        auto file = save.open();
        file.write_number("save1", "Total", 14);
    }
    // The new text goes to a temporary file that is renamed over the old one, so a failed rename
    // leaves the old bytes untouched.
    EXPECT_EQ(contents(), "[save1]\nTotal=10\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1) << "the temporary file is taken away";
    ASSERT_EQ(m_log.lines.size(), 1u);
    EXPECT_NE(m_log.lines[0].find("could not be written"), std::string::npos);
    {
        // read() differs from open() here: it shows the waiting change but does not try to store
        // it.
        auto const file = save.read();
        EXPECT_EQ(file.read_whole("save1", "Total", 0), 14) << "a reading access sees the waiting change";
    }
    EXPECT_EQ(contents(), "[save1]\nTotal=10\n") << "and leaves it waiting";
    EXPECT_TRUE(save.unstored());
    {
        // This access changes nothing itself; opening the file for changes is enough to get the
        // waiting Total=14 stored, now that the rename works.
        auto file = save.open();
        EXPECT_EQ(file.read_whole("save1", "Total", 0), 14);
    }
    EXPECT_NE(contents().find("Total=14"), std::string::npos);
}

TEST_F(SaveFileTest, ParsesOnlyWhenTheFileChangedAndWritesOnlyWhenAValueChanged)
{
    write("[save1]\nTotal=10\n");
    for (int i = 0; i < 5; ++i) {
        auto file = m_save.open();
        (void)file.read_whole("save1", "Total", 0);
    }
    EXPECT_EQ(m_save.parse_count(), 1u);

    // A write puts a new file in place by rename, which gives the path another inode, so an equal
    // inode number shows that no write took place.
    struct stat before {};
    ::stat(path().c_str(), &before);
    {
        auto file = m_save.open();
        file.write_number("save1", "Total", 10);
    }
    struct stat after {};
    ::stat(path().c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "writing the value already stored changes nothing on disk";

    {
        auto file = m_save.open();
        file.write_number("save1", "Total", 11);
    }
    // Seven accesses so far, two of them writing, and still the single parse of the first.
    EXPECT_EQ(m_save.parse_count(), 1u) << "its own write does not make the file parse again";

    write("[save1]\nTotal=99\n");
    auto file = m_save.open();
    EXPECT_EQ(file.read_whole("save1", "Total", 0), 99) << "a change made outside is seen";
    EXPECT_EQ(m_save.parse_count(), 2u);
}

TEST_F(SaveFileTest, EraseDeletesTheFileAndEveryReadGivesItsDefaultAgain)
{
    // The file is opened once before the erase so that Total=10 is already in memory; the 0 read
    // at the end shows that erase() drops that too, not just the file.
    write("[save1]\nTotal=10\n");
    { auto file = m_save.open(); }
    m_save.erase();
    EXPECT_FALSE(std::filesystem::exists(path()));
    auto file = m_save.open();
    EXPECT_EQ(file.read_whole("save1", "Total", 0), 0);
}
// The writer keeps the order of the keys between writes; every change of the
// keys (a new key, a new section, the file read again, the file erased) must
// give the whole file again, as SimpleIni writes it for the same values.
TEST_F(SaveFileTest, EveryWriteHoldsTheWholeFileAfterKeysWereAddedOrTheFileReadAgainOrErased)
{
    struct Set {
        const char* section;
        const char* key;
        const char* value;
    };
    // The same options as the save file's own reading, set before any text is loaded because they
    // govern how it is parsed.
    CSimpleIniA expected;
    expected.SetUnicode(true);
    expected.SetQuotes(true);
    expected.SetSpaces(false);
    auto const start_from = [&](const std::string& text) {
        expected.Reset();
        expected.LoadData(text.data(), text.size());
    };
    // Makes the same changes to the save file and to the reference, then compares the full texts.
    // The inner block ends the access first, so that the file is complete when it is read.
    auto const access = [&](std::vector<Set> const& sets, const char* step) {
        {
            auto file = m_save.open();
            for (auto const& set : sets) {
                file.write_text(set.section, set.key, set.value);
                expected.SetValue(set.section, set.key, set.value);
            }
        }
        EXPECT_EQ(contents(), reference_text(expected)) << step;
    };

    std::string const first = "; kept\n[save1]\nTotal=10\n[Date]\n0=1/1/2026\n";
    write(first);
    start_from(first);
    access({ { "save1", "Total", "11" } }, "a value changed");
    // The same key as in the step before with another value, so the set of keys stays as it was
    // and a kept order may be used again.
    access({ { "save1", "Total", "12" } }, "the same value again");
    // One new key in each of two sections that already exist; the next step adds a section.
    access({ { "save1", "Day", "1" }, { "Date", "1", "2/1/2026" } }, "keys added");
    access({ { "Dailytotal", "1", "40" } }, "a section added");
    access({ { "Dailytotal", "1", "44" } }, "a value of the new section changed");

    // Day now stands before Total, and [Date] is gone, so an order or a key kept from the earlier
    // file would show in the comparison.
    std::string const replaced = "[save1]\nDay=7\nTotal=3\nCredit=1\n[Dailytotal]\n6=20\n";
    write(replaced);
    start_from(replaced);
    access({ { "save1", "Total", "4" } }, "the file changed outside");

    // Both sides start from nothing, so the file must end up with just the two keys set below and
    // none from before the erase.
    m_save.erase();
    start_from("");
    access({ { "save1", "Total", "5" }, { "Date", "0", "3/1/2026" } }, "after the file was erased");
}

}
}

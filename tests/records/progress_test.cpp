/*
 * Checks the training record read from a save file on disk and the streak and best day worked out
 * from it. The cases build lists of dated entries, write them as file text into a temporary
 * folder, and read them back through the real file store. Dates are counted back from one fixed
 * day, so the results do not depend on when the tests run. A separate test feeds a damaged,
 * hand-edited file and checks that reading leaves it alone.
 */
#include "backends/posix/posix_file_store.h"
#include "records/progress.h"
#include "state/datetime.h"
#include "support/case_name.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

LocalTime const today { 2026, 3, 7, 9, 30 };

// The date `back` days before today, as the app writes it.
std::string days_ago(int back) { return date_text(add_days(to_datetime(today), -back)); }

struct Entry {
    std::string date;
    Whole reps;
};

// A save file as the app writes one: the entries under indices 0, 1, ...
std::string save_text(const std::vector<Entry>& entries, Whole total)
{
    std::string dates = "[Date]\n";
    std::string reps = "[Dailytotal]\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        dates += std::to_string(i) + "=" + entries[i].date + "\n";
        reps += std::to_string(i) + "=" + std::to_string(entries[i].reps) + "\n";
    }
    return "[save1]\nTotal=" + std::to_string(total) + "\nDay=" + std::to_string(entries.size()) + "\n" + dates + reps;
}

class StoredRecord {
public:
    // Runs after the members are built, so the save file object exists before its file does; the
    // text is written before the first read.
    explicit StoredRecord(const std::string& text) { write_file(m_folder.file("savedata.ini"), text); }

    TrainingRecord read() { return read_training_record(m_save.read()); }
    std::string text() const { return read_file(m_folder.file("savedata.ini")); }
    std::size_t files() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}));
    }

private:
    // The order of declaration matters: the store takes the folder's path, and the save file takes
    // the store and the log.
    TempFolder m_folder;
    RecordingSystem m_log;
    PosixFileStore m_files { m_folder.path() };
    SaveFile m_save { m_files, m_log };
};

// best is an index into entries, and is empty when no day should be chosen.
struct FiguresCase {
    std::string name;
    std::vector<Entry> entries;
    Whole streak;
    std::optional<std::size_t> best;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// case.
void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

// Oldest first, one entry a day up to `newest` days ago, the reps cycling below 60 but for one.
std::vector<Entry> daily(int count, int newest = 0, std::size_t peak = 0)
{
    std::vector<Entry> entries;
    // daily(35, 1, 34) runs from 35 days ago at index 0 to yesterday at index 34. Repetitions stay
    // within 10 to 59, so the 1000 at peak, which must be below count, is the clear best.
    for (int i = 0; i < count; ++i)
        entries.push_back({ days_ago(newest + count - 1 - i), 10 + i % 50 });
    if (count > 0)
        entries[peak].reps = 1000;
    return entries;
}

std::vector<Entry> joined(std::vector<Entry> a, const std::vector<Entry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Figures : public ::testing::TestWithParam<FiguresCase> { };

TEST_P(Figures, StreakAndBestDayOfTheStoredRecord)
{
    auto const& c = GetParam();
    StoredRecord stored(save_text(c.entries, 4321));
    auto const record = stored.read();
    // Stops the test on a wrong size, since the loop below indexes both lists.
    ASSERT_EQ(record.days.size(), c.entries.size());
    EXPECT_EQ(record.total, 4321);
    for (std::size_t i = 0; i < c.entries.size(); ++i)
        ASSERT_EQ(record.days[i], (RecordedDay { static_cast<Whole>(i), c.entries[i].date, c.entries[i].reps }));
    auto const figures = progress_figures(record, today);
    EXPECT_EQ(figures.streak, c.streak);
    EXPECT_EQ(figures.best, c.best);
}

// The expected figures set the rules: a streak may end today or yesterday, counts dates and not
// entries, and does not depend on their order. In the gap case nothing lies 4 days ago, so the
// streak is 4; both parts peak at 1000, and the earlier index, 3, wins the tie. Unreadable dates
// add nothing to the streak but can still be best, and days without repetitions give no best.
INSTANTIATE_TEST_SUITE_P(Records, Figures,
    ::testing::Values(FiguresCase { "no days", {}, 0, {} },
        FiguresCase { "one day today", { { days_ago(0), 12 } }, 1, 0 },
        FiguresCase { "one day yesterday", { { days_ago(1), 12 } }, 1, 0 },
        FiguresCase { "one day two days ago", { { days_ago(2), 12 } }, 0, 0 },
        FiguresCase { "35 days up to today", daily(35, 0, 20), 35, 20 },
        FiguresCase { "35 days up to yesterday", daily(35, 1, 34), 35, 34 },
        FiguresCase { "35 days up to two days ago", daily(35, 2, 0), 0, 0 },
        FiguresCase { "10000 days", daily(10'000, 0, 9'000), 10'000, 9'000 },
        FiguresCase { "a gap of a day", joined(daily(10, 5, 3), daily(4, 0, 1)), 4, 3 },
        FiguresCase { "two days on one date",
            { { days_ago(2), 5 }, { days_ago(1), 5 }, { days_ago(1), 8 }, { days_ago(0), 7 }, { days_ago(0), 7 } }, 3, 2 },
        FiguresCase { "days out of order", { { days_ago(0), 5 }, { days_ago(2), 5 }, { days_ago(1), 5 } }, 3, 0 },
        FiguresCase { "a day after today", { { days_ago(1), 5 }, { days_ago(-1), 9 } }, 1, 1 },
        FiguresCase { "dates that name no day", { { days_ago(1), 5 }, { "None", 6 }, { "31/2/2026", 6 }, { days_ago(0), 5 } }, 2, 1 },
        FiguresCase { "no repetitions", { { days_ago(0), 0 }, { days_ago(1), 0 } }, 2, {} }),
    PrintedName {});

TEST(TrainingRecord, ReadsEveryEntryAsTheRecordPagesDoAndChangesNothing)
{
    std::string const text = "[save1]\nTotal=-5\n"
                             "[Date]\n0=1/3/2026\n2=3/3/2026\n7 = \"8/3/2026\"\nnote=kept\n"
                             "[Dailytotal]\n0=12.9\n1=30\n2=-4\n3=lots\n";
    StoredRecord stored(text);
    auto const record = stored.read();
    // Days come from the indices of both sections together, in order and with gaps allowed. Index
    // 1 has no date and 7 no count, yet both are listed; 12.9 becomes 12, while -4 and "lots"
    // become 0, and the key "note" is passed over.
    EXPECT_EQ(record.total, 0) << "a negative count reads as missing";
    EXPECT_EQ(record.days, (std::vector<RecordedDay> { { 0, "1/3/2026", 12 }, { 1, "", 30 }, { 2, "3/3/2026", 0 }, { 3, "", 0 },
                               { 7, "8/3/2026", 0 } }));
    EXPECT_EQ(stored.text(), text);
    EXPECT_EQ(stored.files(), 1u) << "no temporary file, no lock";
}

}
}

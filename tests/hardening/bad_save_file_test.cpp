// Hand-edited files whose odd values the app reads as the sound value.
#include "backends/posix/posix_file_store.h"
#include "platform/system.h"
#include "state/save_file.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// A byte order mark that follows a blank first line is skipped like one at the
// very start. Otherwise the section header after it is taken for a key, so "Day"
// reads as missing until the app's first write moves the mark to the start of
// the file, and from the next launch on it reads 3.
TEST(BadSaveFile, AByteOrderMarkAfterABlankFirstLineIsSkipped)
{
    TempFolder folder;
    write_file(folder.file("savedata.ini"), "\r\n\xEF\xBB\xBF[save1]\nDay=3\n");
    RecordingSystem log;
    PosixFileStore files(folder.path());
    SaveFile save(files, log);
    auto file = save.open();
    EXPECT_EQ(file.read_whole("save1", "Day", 0), 3);
}

// "Total", "Day" and "Credit" are counts: a negative one in a hand-edited file
// reads as missing. Otherwise a "Day" of -5 files the next day under the index
// "-5", the record shows -4 training days and not the day just done, and a
// "Credit" of -3000 shows as a negative balance.
TEST(BadSaveFile, NegativeCountsReadAsMissing)
{
    TestApp::Options options;
    options.save_file = "[save1]\nFirsttime=0\nProgress=111\nDay=-5\nTotal=-10\nCredit=-3000\n";
    TestApp app(options);
    app.run("frames 15\ntap 320 500\ntap 320 750\n");
    for (int tap = 0; tap < 5; ++tap)
        app.run("frames 15\ntap 320 850\n"); // done, continue, done, continue, done
    app.run("frames 15\ntap 320 750\nframes 15\ntap 320 850\nframes 15\n"); // just right, on to the record

    EXPECT_EQ(app.stored("save1", "Day"), "1");
    EXPECT_EQ(app.stored("Date", "0"), "7/3/2026");
    EXPECT_EQ(app.stored("Date", "-5"), std::nullopt);
    EXPECT_EQ(app.stored("save1", "Total"), "10");
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
    auto const screen = app.screen();
    EXPECT_NE(screen.find("x=510 y=360 align=center colour=0,0,0 \"1\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("x=230 y=480 align=center colour=0,0,0 \"7/3/2026\""), std::string::npos) << screen;
}

}
}

namespace korvane::testing {
namespace {

struct StaleDayCase {
    const char* name;
    const char* day; // the "Day" line of the file, or none
    std::string entries;
    const char* filed_under; // where the day is recorded
};

// An index once written is never written again: a "Day" that points at an
// entry (hand-edited, or lower than the stored days) files the day above them all.
class StaleDay : public ::testing::TestWithParam<StaleDayCase> { };

TEST_P(StaleDay, FilesTheDayAboveEveryStoredEntry)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = std::string("[save1]\nFirsttime=0\nProgress=111\n") + c.day + c.entries });
    app.run("frames 15\ntap 320 500\ntap 320 750\n");
    for (int tap = 0; tap < 5; ++tap)
        app.run("frames 15\ntap 320 850\n"); // done, continue, done, continue, done
    app.run("frames 15\ntap 320 750\n");      // just right

    EXPECT_EQ(app.stored("Date", c.filed_under), "7/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", c.filed_under), "10");
    EXPECT_EQ(app.stored("save1", "Day"), std::to_string(std::stoll(c.filed_under) + 1));
    for (auto const& [key, date] : { std::pair { "0", "4/3/2026" }, std::pair { "1", "5/3/2026" } }) {
        if (c.entries.find(std::string("\n") + key + "=" + date) != std::string::npos) {
            EXPECT_EQ(app.stored("Date", key), date) << "entry " << key << " was rewritten";
        }
    }
    EXPECT_EQ(app.stored("Dailytotal", "0"), "12");
}

INSTANTIATE_TEST_SUITE_P(BadSaveFile, StaleDay,
    ::testing::Values(StaleDayCase { "negative_day", "Day=-5\n", "[Date]\n0=4/3/2026\n[Dailytotal]\n0=12\n", "1" },
        StaleDayCase { "no_day", "", "[Date]\n0=4/3/2026\n1=5/3/2026\n[Dailytotal]\n0=12\n1=12\n", "2" },
        StaleDayCase { "day_below_the_stored_days", "Day=1\n", "[Date]\n0=4/3/2026\n1=5/3/2026\n5=9/3/2026\n[Dailytotal]\n0=12\n", "6" },
        StaleDayCase { "reps_without_a_date", "Day=0\n", "[Dailytotal]\n0=12\n3=12\n", "4" },
        StaleDayCase { "gap_left_free", "Day=2\n", "[Date]\n0=4/3/2026\n1=5/3/2026\n7=9/3/2026\n[Dailytotal]\n0=12\n", "2" }),
    [](auto const& test) { return std::string(test.param.name); });

}
}

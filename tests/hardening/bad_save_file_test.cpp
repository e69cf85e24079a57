// Hand-edited files whose odd values the app reads as the sound value.
#include "platform/posix/posix_file_store.h"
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

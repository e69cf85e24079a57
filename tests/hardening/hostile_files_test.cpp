// A save file in every odd or hostile shape: the app either reads it whole or
// keeps it exactly as it is, says so once in the debug log, and never hangs.
#include "support/temp_folder.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::testing {
namespace {

using namespace std::string_literals;

std::string const record = "[save1]\nFirsttime=0\nProgress=111\nTotal=50\nDay=3\nCredit=5000\n\n"
                           "[Date]\n0=4/3/2026\n1=5/3/2026\n2=6/3/2026\n\n[Dailytotal]\n0=10\n1=10\n2=10\n";

std::string utf16(const std::string& text, bool big_endian, bool byte_order_mark)
{
    std::string out = byte_order_mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) {
        out += big_endian ? '\0' : c;
        out += big_endian ? c : '\0';
    }
    return out;
}

enum class Outcome {
    Kept,    // unreadable: the file stays as it is, the app runs on defaults
    Read,    // read whole: the record is the app's, and the next write keeps it
    Written, // an ordinary file, written safely whatever lies around it
};

struct HostileCase {
    const char* name;
    std::function<void(const TempFolder&)> prepare;
    Outcome outcome;
};

void save_file_is(const TempFolder& folder, const std::string& contents) { write_file(folder.file("savedata.ini"), contents); }

// A file of someone else's that a link points to.
void victim(const TempFolder& folder)
{
    write_file(folder.file("victim"), "not the app's\n");
    ::chmod(folder.file("victim").c_str(), 0644);
}

std::vector<HostileCase> hostile_cases()
{
    return {
        { "nul_byte_above_the_days", [](auto& f) { save_file_is(f, "[save1]\nNote=ab\0cd\n"s + record.substr(8)); },
            Outcome::Kept },
        { "utf16_little_endian_with_mark", [](auto& f) { save_file_is(f, utf16(record, false, true)); }, Outcome::Read },
        { "utf16_big_endian_with_mark", [](auto& f) { save_file_is(f, utf16(record, true, true)); }, Outcome::Read },
        { "utf16_without_mark", [](auto& f) { save_file_is(f, utf16(record, false, false)); }, Outcome::Kept },
        { "utf16_of_odd_length", [](auto& f) { save_file_is(f, utf16(record, false, true) + "x"); }, Outcome::Kept },
        { "link_to_a_file",
            [](auto& f) {
                write_file(f.file("elsewhere.ini"), record);
                std::filesystem::create_symlink(f.file("elsewhere.ini"), f.file("savedata.ini"));
            },
            Outcome::Kept },
        { "fifo", [](auto& f) { ::mkfifo(f.file("savedata.ini").c_str(), 0600); }, Outcome::Kept },
        { "folder", [](auto& f) { std::filesystem::create_directory(f.file("savedata.ini")); }, Outcome::Kept },
        { "larger_than_64_MiB",
            [](auto& f) {
                save_file_is(f, record);
                std::filesystem::resize_file(f.file("savedata.ini"), (64u << 20) + 1);
            },
            Outcome::Kept },
        { "temporary_name_of_old_is_a_link",
            [](auto& f) {
                save_file_is(f, record);
                victim(f);
                std::filesystem::create_symlink(f.file("victim"), f.file("savedata.ini.tmp"));
            },
            Outcome::Written },
        { "leftover_temporaries_of_every_shape",
            [](auto& f) {
                save_file_is(f, record);
                victim(f);
                std::filesystem::create_directories(f.file("savedata.ini.tmp.AAAAAA/inside"));
                ::mkfifo(f.file("savedata.ini.tmp.BBBBBB").c_str(), 0600);
                std::filesystem::create_symlink(f.file("victim"), f.file("savedata.ini.tmp.CCCCCC"));
            },
            Outcome::Written },
    };
}

struct Shape {
    std::filesystem::file_type type;
    std::string contents; // of a plain file up to 1 MiB, or of a link's target
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    bool operator==(const Shape&) const = default;
};

Shape shape_of(const std::string& path)
{
    auto const status = std::filesystem::symlink_status(path);
    Shape shape { status.type(), "", 0, {} };
    if (status.type() == std::filesystem::file_type::regular) {
        shape.size = std::filesystem::file_size(path);
        shape.modified = std::filesystem::last_write_time(path);
        if (shape.size < (1u << 20))
            shape.contents = read_file(path);
    } else if (status.type() == std::filesystem::file_type::symlink) {
        shape.contents = read_file(path);
    }
    return shape;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileFiles, AreReadWholeOrKeptAsTheyAreAndSaidOnce)
{
    auto const& c = GetParam();
    Shape before;
    TestApp app({ .prepare = [&](const TempFolder& folder) {
        c.prepare(folder);
        before = shape_of(folder.file("savedata.ini"));
    } });
    // The launch stores "Push"; the record pages read the file on every frame.
    app.run("frames 16\ntap 320 710\nframes 30\n");
    auto const logged = lines_starting(app.output(), "log savedata.ini");

    switch (c.outcome) {
    case Outcome::Kept:
        EXPECT_EQ(shape_of(app.save_path()), before) << "the file must be kept as it is";
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged; // cannot be read; not written
        EXPECT_NE(logged.find("savedata.ini cannot be read"), std::string::npos) << logged;
        EXPECT_EQ(app.state().credit, 0) << "on defaults";
        break;
    case Outcome::Read:
        EXPECT_EQ(logged, "");
        EXPECT_EQ(app.state().credit, 5000);
        EXPECT_EQ(app.stored("save1", "Day"), "3");
        EXPECT_EQ(app.stored("Date", "0"), "4/3/2026");
        EXPECT_EQ(app.stored("Date", "2"), "6/3/2026");
        EXPECT_TRUE(app.stored("save1", "Push")) << "written back as UTF-8";
        break;
    case Outcome::Written:
        EXPECT_EQ(logged, "");
        EXPECT_EQ(std::filesystem::symlink_status(app.save_path()).type(), std::filesystem::file_type::regular);
        EXPECT_EQ(std::filesystem::status(app.save_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(app.stored("Date", "2"), "6/3/2026");
        EXPECT_TRUE(app.stored("save1", "Push"));
        EXPECT_EQ(read_file(app.folder().file("victim")), "not the app's\n");
        EXPECT_EQ(std::filesystem::status(app.folder().file("victim")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(SaveFile, HostileFiles, ::testing::ValuesIn(hostile_cases()), [](auto const& test) { return std::string(test.param.name); });

std::vector<HostileCase> unreadable_cases()
{
    auto cases = hostile_cases();
    std::erase_if(cases, [](auto const& c) { return c.outcome != Outcome::Kept; });
    return cases;
}

class UnreadableFile : public ::testing::TestWithParam<HostileCase> { };

// The app runs a first day on defaults beside a file it cannot read; the
// user's choice to start afresh keeps that file under a dated name.
TEST_P(UnreadableFile, IsToldAtStartAndKeptUnderADatedNameWhenTheUserStartsAfresh)
{
    Shape before;
    TestApp app({ .prepare = [&](const TempFolder& folder) {
        GetParam().prepare(folder);
        before = shape_of(folder.file("savedata.ini"));
    } });
    auto const told = lines_starting(app.output(), "storage ");
    EXPECT_TRUE(told.starts_with("storage unreadable: savedata.ini: ")) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;

    app.run("frames 16\ntap 320 500\nanswer 10\nframes 16\ntap 320 750\n"); // training, the first-run question, start today
    for (int tap = 0; tap < 5; ++tap)
        app.run("frames 16\ntap 320 850\n"); // done, continue, done, continue, done
    app.run("frames 16\ntap 320 750\nframes 16\ntap 320 850\nframes 200\n"); // just right, on to the record
    EXPECT_EQ(lines_starting(app.output(), "storage "), told) << "nothing more is told while the choice waits";
    EXPECT_EQ(shape_of(app.save_path()), before) << "nothing is written over the file";

    EXPECT_EQ(app.run("start-afresh"), "log savedata.ini was kept as savedata.ini.unreadable-20260307-093011; a new one starts with the changes made since\nstorage ok\n");
    EXPECT_EQ(shape_of(app.folder().file("savedata.ini.unreadable-20260307-093011")), before);
    EXPECT_EQ(app.stored("save1", "Firsttime"), "0");
    EXPECT_EQ(app.stored("Date", "0"), "7/3/2026");
    EXPECT_EQ(app.stored("Dailytotal", "0"), "10");
    EXPECT_EQ(app.stored("save1", "Credit"), "1000");
    EXPECT_EQ(app.run("start-afresh"), "error: savedata.ini can be read; there is nothing to start afresh from: \"start-afresh\"\n");

    app.relaunch();
    EXPECT_EQ(lines_starting(app.output(), "storage "), "");
    EXPECT_EQ(app.state().credit, 1000);
}

INSTANTIATE_TEST_SUITE_P(SaveFile, UnreadableFile, ::testing::ValuesIn(unreadable_cases()), [](auto const& test) { return std::string(test.param.name); });

}
}

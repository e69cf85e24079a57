/*
 * These tests drive the record screens through text commands and check them in two ways: by the
 * log lines a tap sets off and by what the last frame drew. Tap tests open a page with its lock
 * off, tap one point, and compare controllers and scenes with strings built by turn and
 * to_main_menu. Row tests generate a save file whose entries differ for each day index, then
 * compare the sorted rows drawn with rows computed from the indices expected on that page. Most of
 * them start a fresh app, so no page or save file carries over between cases.
 */
#include "records_steps.h"
#include "support/case_name.h"

#include "state/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvane::testing {
namespace {

// Index 0 is a filler, so that page numbers 1 to 4 index the array directly.
std::string const page_name[] = { "", "record_control", "record_control2", "record_control3", "record_control4" };

// The new page is created before the old one ends, and the comparison is on the exact text, so
// this order is part of what is tested. turn(1, 2) gives "create record_control2" followed by "end
// record_control".
std::string turn(int from, int to) { return "create " + page_name[to] + "\nend " + page_name[from] + "\n"; }
// Leaving for the main menu goes the other way round from a page turn: the page ends first, then
// the scene is entered and its controller created.
std::string to_main_menu(int from) { return "end " + page_name[from] + "\nscene rm_start\ncreate start_control\n"; }
std::string const WallPost = "create Facebook_Init_record\n";
std::string const nothing;

// One tap on one page, with the exact log lines it must set off.
struct BandCase {
    int page;
    double x;
    double y;
    std::string effect;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BandCase. The page is not printed; the instantiation's name, such as Page1, tells it.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "x=" << c.x << " y=" << c.y; }

class RecordPageBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(RecordPageBands, TapActsOnlyStrictlyInsideItsBandAndAlwaysClicksOnce)
{
    auto const& c = GetParam();
    TestApp app;
    open_record_page(app, c.page);
    // std::to_string writes a double with six decimals, so 600.5 is sent as 600.500000 and a bound
    // can be approached no closer than that.
    auto const out = app.run("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(effects(out), c.effect);
}

// On page 1 the Next band lies between y 600 and 699 and is as good as screen-wide: x=5 and x=635
// both turn the page. The wall post takes 700 to 800 and the main menu 800 to 900. The strip from
// 699 to 700 belongs to neither neighbour, which is why 699, 699.5 and 700 are all listed.
INSTANTIATE_TEST_SUITE_P(Page1, RecordPageBands,
    ::testing::Values(BandCase { 1, 320, 300, nothing }, BandCase { 1, 320, 600, nothing }, BandCase { 1, 320, 600.5, turn(1, 2) },
        BandCase { 1, 5, 650, turn(1, 2) }, BandCase { 1, 635, 698.9, turn(1, 2) }, BandCase { 1, 320, 699, nothing },
        BandCase { 1, 320, 699.5, nothing }, BandCase { 1, 320, 700, nothing }, BandCase { 1, 320, 700.5, WallPost },
        BandCase { 1, 320, 799.5, WallPost }, BandCase { 1, 320, 800, nothing }, BandCase { 1, 320, 800.5, to_main_menu(1) },
        BandCase { 1, 320, 899.5, to_main_menu(1) }, BandCase { 1, 320, 900, nothing }),
    PrintedName {});

// From page 2 on, the strip between y 645 and 699 is split at x=370: 371 goes on, 369 goes back,
// and 370 itself does neither.
INSTANTIATE_TEST_SUITE_P(Page2, RecordPageBands,
    ::testing::Values(BandCase { 2, 371, 645.5, turn(2, 3) }, BandCase { 2, 600, 698.9, turn(2, 3) }, BandCase { 2, 369, 670, turn(2, 1) },
        BandCase { 2, 200, 690, turn(2, 1) }, BandCase { 2, 370, 670, nothing }, BandCase { 2, 500, 645, nothing },
        BandCase { 2, 200, 645, nothing }, BandCase { 2, 500, 699, nothing }, BandCase { 2, 200, 699, nothing },
        BandCase { 2, 320, 630, nothing }, BandCase { 2, 320, 750, WallPost }, BandCase { 2, 320, 850, to_main_menu(2) }),
    PrintedName {});

// The same split as on page 2, so only the pages it leads to differ.
INSTANTIATE_TEST_SUITE_P(Page3, RecordPageBands,
    ::testing::Values(BandCase { 3, 371, 698.9, turn(3, 4) }, BandCase { 3, 369, 645.5, turn(3, 2) }, BandCase { 3, 200, 690, turn(3, 2) },
        BandCase { 3, 370, 660, nothing }, BandCase { 3, 500, 699, nothing }, BandCase { 3, 320, 750, WallPost },
        BandCase { 3, 320, 850, to_main_menu(3) }),
    PrintedName {});

// The last page has no Next, and its Previous band ends at 675.
INSTANTIATE_TEST_SUITE_P(Page4, RecordPageBands,
    ::testing::Values(BandCase { 4, 369, 645.5, turn(4, 3) }, BandCase { 4, 5, 674.9, turn(4, 3) }, BandCase { 4, 369, 675, nothing },
        BandCase { 4, 200, 690, nothing }, BandCase { 4, 369, 645, nothing }, BandCase { 4, 370, 660, nothing },
        BandCase { 4, 371, 660, nothing }, BandCase { 4, 600, 690, nothing }, BandCase { 4, 320, 700, nothing },
        BandCase { 4, 320, 750, WallPost }, BandCase { 4, 320, 800, nothing }, BandCase { 4, 320, 850, to_main_menu(4) }),
    PrintedName {});

TEST(RecordPages, EachPageOnlyClicksForFifteenFramesAfterItIsCreated)
{
    TestApp app;
    // No frames follow the tap, so page 1 is open with its whole lock still ahead, unlike after
    // open_record_page.
    app.run("frames 15\ntap 320 700");
    // From page 1 forward to page 4, then back to 3; each turn is the tap after a locked one.
    struct Turn {
        int from;
        int to;
        std::string tap;
    };
    for (auto const& t : { Turn { 1, 2, "tap 320 650" }, Turn { 2, 3, "tap 500 670" }, Turn { 3, 4, "tap 500 670" },
             Turn { 4, 3, "tap 200 660" } }) {
        // The tap takes a frame of its own: 14 idle frames and this tap use up the fifteen locked
        // ones.
        auto const locked = app.run("frames 14\n" + t.tap);
        EXPECT_EQ(effects(locked), "") << page_name[t.from];
        EXPECT_EQ(lines_starting(locked, "sound"), "sound snd_click\n");
        // The very same tap now works, which shows that the lock stopped the one before and not a
        // missed band. It also creates the next page, whose lock the next round of the loop
        // measures from its start.
        EXPECT_EQ(effects(app.run(t.tap)), turn(t.from, t.to)) << page_name[t.from];
    }
}

// The wall post neither ends the page nor replaces an earlier post, so after two taps two
// Facebook_Init_record controllers stand behind record_control.
TEST(RecordPages, EveryTapOnTheWallPostStartsOneMoreWhileThePageStays)
{
    TestApp app;
    open_record_page(app, 1);
    app.run("fb pending\ntap 320 750\nframes 3\ntap 320 750");
    EXPECT_EQ(app.runtime().controller_names(),
        (std::vector<std::string_view> { "reward", "oControl", "record_control", "Facebook_Init_record", "Facebook_Init_record" }));
}

// A save file with Day set to `day` and an entry under every index from -1 to
// 39; the entry under i has reps 100 + i and a date of its own.
std::string day_date(int index) { return std::to_string(index % 28 + 1) + "/" + std::to_string(index / 28 + 1) + "/2025"; }
// The value differs for each index, so a row taken from a neighbouring day cannot pass: index 0
// has 100 reps and index 39 has 139.
std::string day_reps(int index) { return std::to_string(100 + index); }

// Besides the entries 0 to 39, the file holds bait that a wrong index would bring to the screen:
// -1 has a date and reps, and there are entries above most of the day counts used.
std::string fixture(std::string_view day)
{
    std::string file = "[save1]\nTotal=999\nDay=" + std::string(day) + "\n[Date]\n-1=1/1/1999\n";
    for (int i = 0; i < 40; ++i)
        file += std::to_string(i) + "=" + day_date(i) + "\n";
    // This index is one below the count 9007199254740991 used further down, which makes it the
    // newest day for that count.
    file += "9007199254740990=9/9/2099\n[Dailytotal]\n-1=99\n9007199254740990=55\n";
    for (int i = 0; i < 40; ++i)
        file += std::to_string(i) + "=" + day_reps(i) + "\n";
    return file;
}

// The row texts of the page drawn last, as "y x text", sorted.
std::vector<std::string> drawn_rows(TestApp& app, int page)
{
    // The range holds just the row slots, 30 apart: five on page 1 (480 to 600) and ten on the
    // others (360 to 630). It keeps out the labels around them, such as "Next >>>" at 630 on page
    // 1 and the headings at 330 on later pages.
    double const top = page == 1 ? 480 : 360;
    double const bottom = page == 1 ? 600 : 630;
    auto const& list = app.runtime().draw_list();
    std::vector<std::string> rows;
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text && command.y >= top && command.y <= bottom) {
            EXPECT_EQ(command.font, 3);
            rows.push_back(std::to_string(int(command.y)) + " " + std::to_string(int(command.x)) + " " + std::string(list.text(command)));
        }
    }
    // Each y here has three digits, so sorting as text gives the order from top to bottom, and the
    // order in which dates and reps were drawn does not matter.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Builds the same "y x text" strings as drawn_rows from day indices alone: the first index goes on
// the top row, each later one 30 lower, with the date at x=230 and the reps at x=510.
std::vector<std::string> expected_rows(int page, const std::vector<int>& indices)
{
    double const top = page == 1 ? 480 : 360;
    std::vector<std::string> rows;
    for (size_t r = 0; r < indices.size(); ++r) {
        auto const y = std::to_string(int(top + 30 * double(r)));
        rows.push_back(y + " 230 " + day_date(indices[r]));
        rows.push_back(y + " 510 " + day_reps(indices[r]));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Both ends are included, so down(4, 0) gives 4, 3, 2, 1, 0.
std::vector<int> down(int newest, int oldest)
{
    std::vector<int> indices;
    for (int i = newest; i >= oldest; --i)
        indices.push_back(i);
    return indices;
}

struct RowsCase {
    int days;
    std::vector<int> page[4]; // the day indices each page lists, top row first
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << "days=" << c.days; }

class RecordPageRows : public ::testing::TestWithParam<RowsCase> { };

// The newest day has the index days - 1. With 36 days page 1 starts at 35 and page 4 ends at 1;
// the entry under 0 is in the file but must not appear. With 6 days page 1 lists 5 to 1 and page 2
// only 0.
TEST_P(RecordPageRows, ListTheNewestThirtyFiveDaysNewestFirst)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = fixture(std::to_string(c.days)) });
    open_record_page(app, 1);
    for (int page = 1; page <= 4; ++page) {
        // Page 1 has its Next band at other coordinates than the later pages. The fifteen frames
        // take the new page's lock off before the next turn.
        if (page > 1)
            app.run(page == 2 ? "tap 320 650\nframes 15" : "tap 500 670\nframes 15");
        EXPECT_EQ(drawn_rows(app, page), expected_rows(page, c.page[page - 1])) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(DayCounts, RecordPageRows,
    ::testing::Values(RowsCase { 0, { {}, {}, {}, {} } }, RowsCase { 1, { { 0 }, {}, {}, {} } },
        RowsCase { 5, { down(4, 0), {}, {}, {} } }, RowsCase { 6, { down(5, 1), { 0 }, {}, {} } },
        RowsCase { 35, { down(34, 30), down(29, 20), down(19, 10), down(9, 0) } },
        RowsCase { 36, { down(35, 31), down(30, 21), down(20, 11), down(10, 1) } }),
    PrintedName {});

TEST(RecordPages, PageOneShowsTheTotalsTheNextTrainingDayAndTheNewestDays)
{
    // With Day=17 the newest entry is the one under 16. The next workout is stored as a number
    // with a time of day, 9:30, of which the screen shows only the date, 8/3/2026.
    TestApp app({ .save_file = "[save1]\nTotal=412\nDay=17\nNextworkout=" + format_number(to_datetime({ 2026, 3, 8, 9, 30, 0 }))
                      + "\n[Date]\n16=7/3/2026\n[Dailytotal]\n16=24\n" });
    open_record_page(app, 1);
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=230 align=center colour=0,0,0 \"Record\"\n"
        "text font=3 x=230 y=330 align=center colour=0,0,0 \"Total Number of Reps Done\"\n"
        "text font=3 x=510 y=330 align=center colour=0,0,0 \"412\"\n"
        "text font=3 x=230 y=360 align=center colour=0,0,0 \"Total Number of Training Days\"\n"
        "text font=3 x=510 y=360 align=center colour=0,0,0 \"17\"\n"
        "text font=3 x=230 y=390 align=center colour=0,0,0 \"Next Training Day\"\n"
        "text font=3 x=510 y=390 align=center colour=0,0,0 \"8/3/2026\"\n"
        "text font=3 x=230 y=450 align=center colour=0,0,0 \"Last 35 Training Days\"\n"
        "text font=3 x=510 y=450 align=center colour=0,0,0 \"Reps Done\"\n"
        "text font=3 x=510 y=630 align=center colour=0,0,0 \"Next >>>\"\n"
        "text font=3 x=230 y=480 align=center colour=0,0,0 \"7/3/2026\"\n"
        "text font=3 x=510 y=480 align=center colour=0,0,0 \"24\"\n"
        "image spr_fb frame=0 x=320 y=750\n"
        "image spr_continue frame=0 x=320 y=850\n");
    EXPECT_EQ(app.state().total, 412);
    EXPECT_EQ(app.state().daysfollowed, 17);
}

TEST(RecordPages, OlderPagesShowTheirLabelsAndTheLastHasNoNext)
{
    TestApp app;
    open_record_page(app, 2);
    std::string const labels = "text font=1 x=320 y=230 align=center colour=0,0,0 \"Record\"\n"
                               "text font=3 x=230 y=330 align=center colour=0,0,0 \"Last 35 Training Days\"\n"
                               "text font=3 x=510 y=330 align=center colour=0,0,0 \"Reps Done\"\n"
                               "text font=3 x=230 y=660 align=center colour=0,0,0 \"<<< Previous\"\n";
    std::string const next = "text font=3 x=510 y=660 align=center colour=0,0,0 \"Next >>>\"\n";
    std::string const buttons = "image spr_fb frame=0 x=320 y=750\nimage spr_continue frame=0 x=320 y=850\n";
    EXPECT_EQ(app.screen(), labels + next + buttons);
    // Two turns lead from page 2 to page 4. One frame is enough after the second, because a page
    // is drawn while its lock is still on.
    app.run("tap 500 670\nframes 15\ntap 500 670\nframes 1");
    EXPECT_EQ(app.screen(), labels + buttons);
}

TEST(RecordPages, WithoutASaveFileShowZerosTodayAndNoDays)
{
    TestApp app({ .start = "2026-03-07 23:59:00" });
    // Read before the page is opened, so that whatever the launch itself writes counts as the
    // starting point and not as a write by the pages.
    auto const launched = read_file(app.save_path());
    open_record_page(app, 1);
    auto const screen = app.screen();
    EXPECT_NE(screen.find("x=510 y=330 align=center colour=0,0,0 \"0\"\n"), std::string::npos);
    EXPECT_NE(screen.find("x=510 y=360 align=center colour=0,0,0 \"0\"\n"), std::string::npos);
    EXPECT_NE(screen.find("x=510 y=390 align=center colour=0,0,0 \"7/3/2026\"\n"), std::string::npos);
    EXPECT_EQ(drawn_rows(app, 1), std::vector<std::string> {});
    EXPECT_EQ(read_file(app.save_path()), launched) << "the pages write nothing";
}

TEST(RecordPages, DateAndRepsOfARowAreShownApart)
{
    // Index 2 has a date but zero reps, index 1 has reps but the date "None", and index 0 has
    // negative reps and no date. So the top row shows only its date, the second only its 40, and
    // the third nothing.
    TestApp app({ .save_file = "[save1]\nDay=3\n[Date]\n2=5/3/2026\n1=None\n[Dailytotal]\n2=0\n1=40\n0=-5\n" });
    open_record_page(app, 1);
    EXPECT_EQ(drawn_rows(app, 1), (std::vector<std::string> { "480 230 5/3/2026", "510 510 40" }));
}

TEST(RecordPages, RowsShowWhatIsStoredOnEveryFrame)
{
    TestApp app({ .save_file = fixture("1") });
    open_record_page(app, 1);
    EXPECT_EQ(drawn_rows(app, 1), expected_rows(1, { 0 }));
    // The file changes on disk while the page is open, and a single frame must bring up the new
    // values: rows kept from when the page was created would fail here.
    write_file(app.save_path(), "[save1]\nDay=1\n[Date]\n0=2/2/2026\n[Dailytotal]\n0=77\n");
    app.run("frames 1");
    EXPECT_EQ(drawn_rows(app, 1), (std::vector<std::string> { "480 230 2/2/2026", "480 510 77" }));
}

// A hand-edited day count: whatever it holds, each page reads its fixed rows
// and nothing below index 0, and an idle frame parses nothing.
struct BadDayCase {
    // The text put after "Day=" in the file, not necessarily a number.
    std::string day;
    // The number of training days page 1 must show for it.
    std::string shown;
    bool far_entry_on_top; // the one stored entry near the largest count
};
void PrintTo(const BadDayCase& c, std::ostream* os) { *os << "Day=" << c.day; }

class RecordPagesBadDay : public ::testing::TestWithParam<BadDayCase> { };

TEST_P(RecordPagesBadDay, ShowOnlyEntriesThatExistAndStayIdle)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = fixture(c.day) });
    open_record_page(app, 1);
    EXPECT_NE(app.screen().find("x=510 y=360 align=center colour=0,0,0 \"" + c.shown + "\"\n"), std::string::npos);
    std::vector<std::string> const far_entry { "480 230 9/9/2099", "480 510 55" };
    // With the huge count only the top row has an entry; the rows below it ask for indices that
    // are not stored and stay blank. With the other counts the entries from -1 to 39 must stay
    // hidden although they exist.
    EXPECT_EQ(drawn_rows(app, 1), c.far_entry_on_top ? far_entry : std::vector<std::string> {});
    for (int page = 2; page <= 4; ++page) {
        app.run(page == 2 ? "tap 320 650\nframes 15" : "tap 500 670\nframes 15");
        EXPECT_EQ(drawn_rows(app, page), std::vector<std::string> {}) << "page " << page;
    }
    // Taken after all four pages were visited. The thirty idle frames still draw the rows but must
    // not parse the file again.
    auto const parsed = app.app().save_file().parse_count();
    app.run("frames 30");
    EXPECT_EQ(app.app().save_file().parse_count(), parsed);
}

// Negative, non-numeric and far too large counts are all shown as 0, while 9007199254740991 is
// still accepted and shown in full.
INSTANTIATE_TEST_SUITE_P(HandEdited, RecordPagesBadDay,
    ::testing::Values(BadDayCase { "9007199254740991", "9007199254740991", true }, BadDayCase { "1e300", "0", false },
        BadDayCase { "-5", "0", false }, BadDayCase { "-9007199254740992", "0", false },
        BadDayCase { "abc", "0", false }),
    PrintedName {});

}
}

#include "app/back.h"
#include "support/recording_system.h"
#include "support/temp_folder.h"
#include "support/test_session.h"
#include "web_platform/fake_page.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

constexpr char save_key[] = "korvane/savedata.ini";
double const start = WebRun::epoch_ms(2026, 3, 7, 9, 30);

TEST(WebSession, DrawsStoresAndReportsWhatTheHeadlessAppDoes)
{
    TestApp headless({ .start = "2026-03-07 09:30:00" });
    FakePage page;
    WebRun web(page, start);

    headless.run("frames 20");
    web.frames(20);
    EXPECT_EQ(web.session().screen(), headless.screen());
    EXPECT_EQ(web.session().scene(), "rm_start");

    headless.run("tap 320 500");
    web.tap(320, 500);
    ASSERT_EQ(page.questions.size(), 1u) << "the first-run question";
    headless.run("answer 25");
    web.answer(25);
    EXPECT_EQ(web.session().screen(), headless.screen());
    EXPECT_EQ(web.session().state(), headless.run("state"));
    EXPECT_EQ(page.storage.at(save_key), read_file(headless.save_path())) << "the same text, stored as it was written";
}

TEST(WebSession, EveryChangeIsStoredWhenItsFrameReturnsAndTheNextVisitKeepsIt)
{
    FakePage page;
    WebRun web(page, start);
    web.answer_first_question();
    std::string const stored = page.storage.at(save_key);
    EXPECT_NE(stored.find("Firsttime"), std::string::npos);
    EXPECT_EQ(web.save_text(), stored);

    web.launch(start + 60'000);
    web.frames(20);
    web.tap(320, 500);
    EXPECT_EQ(page.questions.size(), 1u) << "a reload remembers the answer";
    EXPECT_EQ(web.session().scene(), "rm_training");
}

TEST(WebSession, AChangeTheBrowserRefusedIsStoredByTheNextAccess)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(20);
    web.tap(320, 500);
    page.refuse_storage = true;
    web.answer(25);
    EXPECT_EQ(page.storage.at(save_key).find("Firsttime"), std::string::npos);
    EXPECT_EQ(web.save_text().find("Firsttime"), std::string::npos) << "the file as stored, not as hoped";
    EXPECT_FALSE(page.logs.empty());

    page.refuse_storage = false;
    web.frames(16);
    web.tap(320, 750); // start today
    web.frames(16);
    web.tap(320, 850); // done: the total is written, and the answer with it
    std::string const stored = page.storage.at(save_key);
    EXPECT_NE(stored.find("Firsttime"), std::string::npos);
    EXPECT_NE(stored.find("Total"), std::string::npos);
}

TEST(WebSession, AModalMessageHoldsTheFramesUntilItIsClosed)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(20);
    web.tap(320, 570); // the lucky draw
    web.frames(20);
    web.tap(320, 700); // draw, with no credit
    ASSERT_FALSE(page.messages.empty());
    ASSERT_EQ(page.messages.back().kind, MessageKind::Modal);
    auto const held = web.session().frame_number();
    web.frames(30);
    web.session().tap(320, 500);
    EXPECT_EQ(web.session().frame_number(), held);
    web.dismiss();
    web.frames(1);
    EXPECT_EQ(web.session().frame_number(), held + 1);
}

TEST(WebSession, TheDrawListChangesOnlyWhenThePictureDoes)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(5);
    auto const held = web.session().draw_version();
    web.frames(15);
    EXPECT_GT(web.session().draw_version(), held) << "the main menu's buttons begin taking taps";
    auto const version = web.session().draw_version();
    auto const bytes = std::vector<std::uint8_t>(web.session().draw_bytes().begin(), web.session().draw_bytes().end());
    EXPECT_FALSE(bytes.empty());
    web.frames(60);
    EXPECT_EQ(web.session().draw_version(), version) << "the main menu stands still (its emblem animates in the page)";
    web.tap(320, 500);
    web.frames(1);
    EXPECT_GT(web.session().draw_version(), version);
}

TEST(WebSession, ThePageIsToldOfTheMainMenuAndTheRecordPagesOnceEachTheyComeOrGo)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(20);
    EXPECT_EQ(page.showings, std::vector { Showing::Menu });
    web.tap(320, 710); // the record
    web.frames(20);
    web.tap(510, 630); // the next record page: still the record
    web.frames(20);
    EXPECT_EQ(page.showings, (std::vector { Showing::Menu, Showing::Record }));
    web.tap(320, 850); // continue, to the main menu
    EXPECT_EQ(web.session().scene(), "rm_start");
    web.frames(20);
    web.tap(320, 500); // training, under its first-run question
    EXPECT_EQ(web.session().scene(), "rm_training");
    EXPECT_EQ(page.showings, (std::vector { Showing::Menu, Showing::Record, Showing::Menu, Showing::Other }));
}

TEST(WebSession, TheRecordAfterAFinishedDayIsToldApartFromAVisitFromTheMenu)
{
    FakePage page;
    WebRun web(page, start);
    web.answer_first_question();
    web.tap(320, 750); // start today
    for (int set = 0; set < 3; ++set) {
        web.frames(20);
        web.tap(320, 850); // done; on a rest, continue cuts it short
        web.frames(20);
        if (set < 2)
            web.tap(320, 850);
    }
    web.tap(320, 850); // too easy
    web.frames(20);
    web.tap(320, 850); // the completion screen's continue
    web.frames(20);
    ASSERT_EQ(web.session().scene(), "rm_record");
    web.tap(510, 630); // the next record page: still after the day
    web.frames(20);
    web.tap(320, 850); // continue, to the main menu
    web.frames(20);
    web.tap(320, 710); // the record, from the menu
    web.frames(20);
    EXPECT_EQ(page.showings, (std::vector { Showing::Menu, Showing::Other, Showing::DayRecord, Showing::Menu, Showing::Record }));
}

TEST(WebSession, TapsOnTheBannerStripStayThere)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(20);
    web.tap(320, 950);
    web.frames(5);
    EXPECT_EQ(web.session().scene(), "rm_start");
}

TEST(WebSession, RestoresOnlyASaveFileTheAppWrote)
{
    FakePage page;
    WebRun web(page, start);
    web.answer_first_question();
    std::string const own = page.storage.at(save_key);

    RecordingSystem system;
    for (std::string const& bad : std::vector<std::string> { std::string(), std::string("[save1]\r\nCredit=5\r\n"), std::string("a photo\0\x89PNG", 12),
             std::string("hello") }) {
        EXPECT_FALSE(is_save_file(bad, system)) << bad;
        EXPECT_FALSE(web.session().restore(bad));
        EXPECT_EQ(page.storage.at(save_key), own);
    }
    std::string other = own;
    other.replace(other.find("Firsttime"), 9, "Credit=4000\r\nFirsttime");
    EXPECT_TRUE(web.session().restore(other));
    EXPECT_EQ(page.storage.at(save_key), other);
    web.launch(start + 1000);
    EXPECT_NE(web.session().state().find("credit=4000\n"), std::string::npos);
}

}
}

namespace korvane::testing {
namespace {

// The countdown the page shows while it runs no frames: the rest ends in the frame it says, at
// every point of the rest; and Back presses the way back itself, as a tap there.
TEST(WebSession, TheRestsCountdownEndsInTheFrameItSaysAndBackPressesTheWayBack)
{
    FakePage page;
    WebRun web(page, start);
    web.answer_first_question();
    EXPECT_EQ(web.session().countdown_frames(), std::nullopt) << "the overview counts nothing down";
    web.tap(320, 750); // start today
    web.frames(20);
    web.tap(320, 850); // done: the rest
    for (int into : { 0, 1, 29, 30, 31, 700 }) {
        SCOPED_TRACE(into);
        FakePage again;
        WebRun rest(again, start);
        rest.answer_first_question();
        rest.tap(320, 750);
        rest.frames(20);
        rest.tap(320, 850);
        rest.frames(into);
        auto const left = rest.session().countdown_frames();
        ASSERT_TRUE(left.has_value());
        rest.frames(static_cast<int>(*left) - 1);
        EXPECT_NE(rest.session().screen().find("Now Rest For"), std::string::npos) << "the rest ended early";
        rest.frames(1);
        EXPECT_NE(rest.session().screen().find("Please Complete"), std::string::npos) << "the rest ended late";
    }

    BackAction const asked = web.session().back();
    EXPECT_EQ(asked.kind, BackAction::Kind::Ask);
    EXPECT_EQ(asked.question, leave_question::sets_kept);
    web.frames(20);
    web.tap(320, 850); // continue
    web.frames(20);
    web.tap(320, 750); // the guide
    web.frames(20);
    EXPECT_EQ(web.session().back().kind, BackAction::Kind::Press);
    web.frames(1);
    EXPECT_NE(web.session().screen().find("Please Complete"), std::string::npos) << "the guide's done leads back to the set";
}

}
}

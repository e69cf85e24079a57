#include "support/recording_system.h"
#include "web_platform/fake_page.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

constexpr char save_key[] = "korvane/savedata.ini";
double const start = WebRun::epoch_ms(2026, 3, 7, 9, 30);

// The first-run answer: a change to the save file in the frame of the answer.
TEST(WebStorage, ARefusedWriteIsToldByKindOnceKeptWholeForTheRescueAndStoredByTheRetry)
{
    struct Case {
        ErrorKind kind;
        StorageState state;
        std::string_view says;
    };
    for (auto const& [kind, state, says] : std::vector<Case> {
             { ErrorKind::DiskFull, StorageState::Full, "Korvane cannot save: the browser's storage for this site is full." },
             { ErrorKind::ReadOnly, StorageState::Blocked, "Korvane cannot save: the browser does not let this site store data." },
             { ErrorKind::Other, StorageState::Failed, "Korvane cannot save: the browser refused to store the save file." } }) {
        FakePage page;
        WebRun web(page, start);
        page.refuse_storage = true;
        page.refusal = kind;
        web.answer_first_question();
        web.frames(200); // the app's own retries fail alike
        ASSERT_EQ(page.storage_shown.size(), 1u) << name_of(state);
        EXPECT_EQ(page.storage_shown[0].state, state);
        EXPECT_NE(page.storage_shown[0].words.find(says), std::string::npos) << page.storage_shown[0].words;
        std::string const rescue = web.session().rescue_text();
        EXPECT_NE(rescue.find("Firsttime=0"), std::string::npos) << "the download holds the waiting change";
        EXPECT_EQ(page.storage.at(save_key).find("Firsttime"), std::string::npos);

        page.refuse_storage = false;
        web.session().retry_storage();
        EXPECT_EQ(page.storage.at(save_key), rescue);
        EXPECT_EQ(page.storage_shown.back(), (FakePage::StorageShown { StorageState::Stored, "" }));
        EXPECT_EQ(page.storage_shown.size(), 2u);
    }
}

// The notice's words stay short; a reason they do not name goes first in what to do.
TEST(WebStorage, TheNoticeGivesTheReasonItsWordsDoNotName)
{
    for (auto const state : { StorageState::Failed, StorageState::Unreadable }) {
        auto const notice = storage_notice(state, "savedata.ini: it is not text");
        EXPECT_EQ(notice.words.find("not text"), std::string::npos) << name_of(state);
        EXPECT_TRUE(notice.way_out.starts_with("savedata.ini: it is not text. ")) << notice.way_out;
    }
    EXPECT_EQ(storage_notice(StorageState::Full, "QuotaExceededError").way_out.find("QuotaExceededError"), std::string::npos)
        << "the full storage is said in plain words";
}

// The page's copy of the reminders refused is told in words of its refusal's kind while the record is
// stored; a record that cannot be stored goes first, and the copy's notice comes back once it is.
TEST(WebStorage, ARefusedCopyOfTheRemindersIsToldByKindBehindTheRecordsOwnStoring)
{
    for (auto const& [kind, says] : std::vector<std::pair<std::string, std::string>> {
             { "full", "Korvane cannot keep reminders for when it is closed: the browser's storage for this site is full." },
             { "blocked", "Korvane cannot keep reminders for when it is closed: the browser does not let this site store data." },
             { "other", "Korvane cannot keep reminders for when it is closed: the browser refused to store them." } }) {
        SCOPED_TRACE(kind);
        FakePage page;
        WebRun web(page, start);
        web.frames(20);
        web.session().reminders_copy_refused(kind, "QuotaExceededError: the quota has been exceeded");
        ASSERT_EQ(page.storage_shown.size(), 1u) << "told at once, between frames";
        EXPECT_EQ(page.storage_shown[0], (FakePage::StorageShown { StorageState::RemindersCopy, says }));
        web.session().reminders_copy_refused(kind, "QuotaExceededError: the quota has been exceeded");
        web.frames(10);
        EXPECT_EQ(page.storage_shown.size(), 1u) << "told once";

        page.refuse_storage = true;
        web.tap(320, 500);
        web.answer(25);
        EXPECT_EQ(page.storage_shown.back().state, StorageState::Full) << "the record goes first";
        page.refuse_storage = false;
        web.session().retry_storage();
        EXPECT_EQ(page.storage_shown.back(), (FakePage::StorageShown { StorageState::RemindersCopy, says }));
        web.session().reminders_copy_ok();
        EXPECT_EQ(page.storage_shown.back().state, StorageState::Stored);
        EXPECT_EQ(page.storage_shown.size(), 4u);
    }
}

// The edit comes before the write of a change, or while the change waits on a full storage: either
// way the edit stays, and the page is handed the change set aside, once, in the file as the app held it.
TEST(WebStorage, AFileEditedFromOutsideWinsOverTheWaitingChangesWhichThePageIsHandedOnce)
{
    for (bool const full : { false, true }) {
        SCOPED_TRACE(full ? "edited while the change waits on a full storage" : "edited before the change's write");
        FakePage page;
        WebRun web(page, start);
        web.frames(20);
        std::string const edited = page.storage.at(save_key) + "Credit=4000\n";
        page.refuse_storage = full;
        if (!full) {
            page.storage[save_key] = edited;
            int const loads = page.loads;
            web.frames(30);
            EXPECT_EQ(page.loads, loads) << "frames that write nothing read no storage";
        }
        web.tap(320, 500);
        web.answer(25);
        if (full) {
            ASSERT_EQ(page.storage_shown.size(), 1u);
            EXPECT_EQ(page.storage_shown[0].state, StorageState::Full);
            page.storage[save_key] = edited;
            web.session().retry_storage();
        }
        web.frames(100);

        EXPECT_EQ(page.storage.at(save_key), edited);
        EXPECT_EQ(web.save_text(), edited);
        bool const logged = std::any_of(page.logs.begin(), page.logs.end(), [](auto const& line) {
            return line.find("changes were set aside") != std::string::npos && line.find("save1/Firsttime=0") != std::string::npos;
        });
        EXPECT_TRUE(logged);
        ASSERT_EQ(page.set_asides.size(), 1u);
        auto const& told = page.set_asides[0];
        EXPECT_EQ(told.words, "savedata.ini changed outside Korvane, and is kept as it is.");
        EXPECT_TRUE(told.file_name.starts_with("savedata.ini.set-aside-20260307-0930")) << told.file_name;
        EXPECT_NE(told.way_out.find(told.file_name), std::string::npos) << told.way_out;
        EXPECT_NE(told.contents.find("Firsttime=0"), std::string::npos) << "the change is handed over: " << told.contents;
        EXPECT_EQ(told.contents.find("Credit=4000"), std::string::npos) << "as the app held the file, before the edit";
        if (full)
            EXPECT_EQ(page.storage_shown.back().state, StorageState::Stored) << "nothing waits once the change is set aside";
        else
            EXPECT_TRUE(page.storage_shown.empty()) << "a failure put right in its own frame is never shown";
    }
}

TEST(WebStorage, ARestoreIsCountedReadAsTheAppReadsAndUndone)
{
    FakePage page;
    WebRun web(page, start);
    web.answer_first_question();
    std::string const own = page.storage.at(save_key);

    std::string const offered_text = "[save1]\r\nPush=1\r\nDay=40\r\nCredit=3000\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : offered_text)
        utf16 += std::string { c, '\0' };
    auto const offer = web.session().offer_restore(utf16);
    EXPECT_EQ(offer.refusal, "");
    EXPECT_EQ((std::vector<Whole> { offer.days, offer.credit, offer.current_days, offer.current_credit }), (std::vector<Whole> { 40, 3000, 0, 0 }));

    for (auto const& [bytes, refusal] : std::vector<std::pair<std::string, std::string>> {
             { std::string("[save1]\r\nPush=1\r\nCredit=\xFF\r\n"), "not text in UTF-8" },
             { std::string("\xFF\xFE[", 3), "UTF-16 with an odd number of bytes" },
             { std::string("hello"), "not a Korvane save file" },
             { std::string(FileStore::max_file_size + 1, ' '), "larger than 64 MiB" } }) {
        EXPECT_NE(web.session().offer_restore(bytes).refusal.find(refusal), std::string::npos) << refusal;
        auto const restored = web.session().restore(bytes);
        ASSERT_FALSE(restored);
        EXPECT_NE(restored.error().message.find(refusal), std::string::npos) << refusal;
    }
    page.refuse_storage = true;
    auto const full = web.session().restore(utf16);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message, "the browser's storage for this site is full");
    page.refuse_storage = false;
    EXPECT_EQ(page.storage.at(save_key), own);
    EXPECT_FALSE(web.session().can_undo_restore());

    ASSERT_TRUE(web.session().restore(utf16));
    EXPECT_EQ(page.storage.at(save_key), offered_text) << "stored as UTF-8";
    EXPECT_EQ(page.storage.at("korvane/savedata.ini.before-restore"), own);
    web.launch(start + 1000);
    EXPECT_TRUE(web.session().can_undo_restore());
    ASSERT_TRUE(web.session().undo_restore());
    EXPECT_EQ(page.storage.at(save_key), own);
    EXPECT_FALSE(page.storage.contains("korvane/savedata.ini.before-restore"));
    EXPECT_NE(page.storage.at("korvane/savedata.ini.before-undo").find("Day=40\nCredit=3000"), std::string::npos)
        << "the undone record is kept, as the app held it";
    EXPECT_FALSE(web.session().undo_restore());
}

// An undo names what it drops, and keeps it: a redo puts it back, and the undo is offered again.
TEST(WebStorage, AnUndoOfARestoreCountsTheDaysItDropsAndARedoPutsThemBack)
{
    FakePage page;
    page.storage[save_key] = "[save1]\r\nPush=46000\r\nFirsttime=0\r\nDay=40\r\nCredit=3000\r\n";
    WebRun web(page, start);
    EXPECT_FALSE(web.session().swap_offer(false).possible);
    ASSERT_TRUE(web.session().restore("[save1]\r\nPush=1\r\nFirsttime=0\r\nDay=2\r\nCredit=500\r\n"));
    page.storage[save_key] = "[save1]\r\nPush=1\r\nFirsttime=0\r\nDay=3\r\nCredit=1500\r\n"; // a day trained since
    web.launch(start + 1000);

    auto const undo = web.session().swap_offer(false);
    EXPECT_TRUE(undo.possible);
    EXPECT_EQ((std::vector<Whole> { undo.kept_days, undo.current_days, undo.since_days }), (std::vector<Whole> { 40, 3, 1 }));
    EXPECT_FALSE(web.session().swap_offer(true).possible) << "nothing to redo before an undo";

    ASSERT_TRUE(web.session().undo_restore());
    web.launch(start + 2000);
    EXPECT_NE(page.storage.at(save_key).find("Day=40"), std::string::npos);
    auto const redo = web.session().swap_offer(true);
    EXPECT_EQ((std::vector<Whole> { redo.kept_days, redo.current_days, redo.since_days }), (std::vector<Whole> { 3, 40, 0 }));

    ASSERT_TRUE(web.session().redo_restore());
    web.launch(start + 3000);
    EXPECT_NE(page.storage.at(save_key).find("Day=3"), std::string::npos) << "the day trained since the restore is back";
    EXPECT_TRUE(web.session().can_undo_restore());
    EXPECT_FALSE(web.session().can_redo_restore());
    EXPECT_EQ(web.session().swap_offer(false).kept_days, 40);
}

}
}

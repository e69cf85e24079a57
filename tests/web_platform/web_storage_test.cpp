#include "support/recording_system.h"
#include "web_platform/fake_page.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

constexpr char save_key[] = "korvane/savedata.ini";
double const start = WebRun::epoch_ms(2026, 3, 7, 9, 30);

// The first-run answer: a change to the save file in the frame of the answer.
void answer_first_question(WebRun& web)
{
    web.frames(20);
    web.tap(320, 500);
    web.answer(25);
}

TEST(WebStorage, ARefusedWriteIsToldByKindOnceKeptWholeForTheRescueAndStoredByTheRetry)
{
    for (auto const& [kind, state] : std::vector<std::pair<ErrorKind, StorageState>> {
             { ErrorKind::DiskFull, StorageState::Full }, { ErrorKind::ReadOnly, StorageState::Blocked }, { ErrorKind::Other, StorageState::Failed } }) {
        FakePage page;
        WebRun web(page, start);
        page.refuse_storage = true;
        page.refusal = kind;
        answer_first_question(web);
        web.frames(200); // the app's own retries fail alike
        ASSERT_EQ(page.storage_shown.size(), 1u) << name_of(state);
        EXPECT_EQ(page.storage_shown[0].state, state);
        EXPECT_NE(page.storage_shown[0].reason.find("QuotaExceededError"), std::string::npos) << "the browser's own words";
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

TEST(WebStorage, AFileEditedFromOutsideWinsOverTheNextWriteWithTheChangesSetAside)
{
    FakePage page;
    WebRun web(page, start);
    web.frames(20);
    std::string const edited = page.storage.at(save_key) + "Credit=4000\n";
    page.storage[save_key] = edited;
    int const loads = page.loads;
    web.frames(30);
    EXPECT_EQ(page.loads, loads) << "frames that write nothing read no storage";

    web.tap(320, 500);
    web.answer(25);
    EXPECT_EQ(page.storage.at(save_key), edited);
    EXPECT_EQ(web.save_text(), edited);
    bool const logged = std::any_of(page.logs.begin(), page.logs.end(),
        [](auto const& line) { return line.find("changes were set aside") != std::string::npos && line.find("save1/Firsttime=0") != std::string::npos; });
    EXPECT_TRUE(logged);
    auto const& set_aside = web.session().platform().storage_report().set_aside();
    EXPECT_NE(set_aside.find("Firsttime=0"), std::string::npos) << "the changes are kept for the page: " << set_aside;
    EXPECT_EQ(set_aside.find("Credit=4000"), std::string::npos) << "as the app held the file, before the edit";
    EXPECT_TRUE(page.storage_shown.empty()) << "a failure put right in its own frame is never shown";
}

TEST(WebStorage, ARestoreIsCountedReadAsTheAppReadsAndUndone)
{
    FakePage page;
    WebRun web(page, start);
    answer_first_question(web);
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
    EXPECT_FALSE(web.session().undo_restore());
}

}
}

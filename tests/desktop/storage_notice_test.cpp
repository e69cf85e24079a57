// The card the window shows while the app's changes cannot be stored, or while
// the save file cannot be read, driven through the desktop session.
#include "desktop_support.h"
#include "state/scenes.h"

#include "backends/desktop/desktop_session.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korvane::testing {
namespace {

// A measure that needs no font: every character 10 units wide, lines 30 high.
class PlainMeasure final : public TextMeasure {
public:
    // The width counts bytes, whatever the font: "Hello" is 50 wide. A character of several bytes
    // in UTF-8 would count several times.
    double text_width(int, std::string_view line) const override { return 10.0 * static_cast<double>(line.size()); }
    double line_height(int) const override { return 30; }
};

TEST(StorageNotice, SaysWhyInPlainWordsAndWhereTheChangesWillBeKept)
{
    struct Case {
        StorageProblem problem;
        // With a folder the note ends "in a rescue file in" and its path; without one it stops at
        // "rescue file".
        std::optional<std::string_view> rescue_folder;
        std::string_view headline;
        std::string_view note;
    };
    // For a full disk or a read-only folder the headline has words of its own in place of the
    // system's. Other errors pass the system's text on: "Input/output error." keeps a single full
    // stop, and an empty text becomes "an unknown error".
    Case const cases[] = {
        { { ErrorKind::DiskFull, "No space left on device" }, std::nullopt, "Korvane cannot save: the disk is full.",
            "Free some space and try again. If Korvane closes first, your changes are kept in a rescue file." },
        { { ErrorKind::ReadOnly, "Read-only file system" }, "~/.local/state/korvane", "Korvane cannot save: the data folder is read-only.",
            "Make the data folder writable and try again. If Korvane closes first, your changes are kept in a rescue file in "
            "~/.local/state/korvane." },
        { { ErrorKind::Other, "Input/output error." }, std::nullopt, "Korvane cannot save: Input/output error.",
            "Try again in a moment. If Korvane closes first, your changes are kept in a rescue file." },
        { { ErrorKind::Other, "" }, std::nullopt, "Korvane cannot save: an unknown error.",
            "Try again in a moment. If Korvane closes first, your changes are kept in a rescue file." },
    };
    for (auto const& c : cases) {
        auto const notice = cannot_save_notice(c.problem, c.rescue_folder);
        EXPECT_EQ(notice.headline, c.headline);
        EXPECT_EQ(notice.note, c.note);
        EXPECT_EQ(notice.choices(), std::vector { StorageChoice::TryAgain });
    }

    auto const unreadable = unreadable_notice("savedata.ini", "it holds a NUL byte");
    EXPECT_EQ(unreadable.headline, "Korvane cannot read savedata.ini: it holds a NUL byte.");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(unreadable.choices(), (std::vector { StorageChoice::StartAfresh, StorageChoice::Quit }));
    // The unreadable notice is the one laid out because it has two buttons to place side by side.
    auto const layout = layout_storage_notice(unreadable, PlainMeasure {});
    // Stops the test here if a button is lacking, since both are indexed below.
    ASSERT_EQ(layout.buttons.size(), 2U);
    EXPECT_LE(layout.card.bottom(), 400) << "above every control the app's screens have";
    for (auto const& button : layout.buttons) {
        // The text ends at note_top plus 30 for each line, the height PlainMeasure gives: two
        // lines of note take 60.
        EXPECT_GE(button.rect.y, layout.note_top + static_cast<double>(layout.note.size()) * 30) << "below the text";
        EXPECT_LE(button.rect.bottom(), layout.card.bottom());
        EXPECT_GE(button.rect.x, layout.card.x);
        EXPECT_LE(button.rect.right(), layout.card.right());
    }
    EXPECT_LE(layout.buttons[0].rect.right(), layout.buttons[1].rect.x) << "left to right in the keyboard's order";
}

// The app on a data folder the test prepares, as the window runs it.
class StorageCard : public ::testing::Test {
protected:
    // The data folder must be prepared before this call, because the start reads it. The 16 frames
    // take the main menu past the 15 in which it ignores taps, so a test can tap straight away.
    void open(const std::string& folder)
    {
        m_platform = std::make_unique<DesktopPlatform>(session_options(folder, &m_clock));
        m_session = std::make_unique<DesktopSession>(*m_platform);
        m_session->start();
        frames(16);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_session->frame();
    }
    // To the workout overview, whose first-run question is answered with its preset: a change to store.
    void answer_first_run()
    {
        // This point is the main menu's way into training; the two frames let the scene change and
        // its question come up.
        m_session->tap({ 320, 500 }, m_measure);
        frames(2);
        // A failed ASSERT in a helper returns from the helper only: the test that called it goes
        // on, already marked as failed.
        ASSERT_EQ(m_session->app().runtime().scene(), scenes::rm_training);
        ASSERT_FALSE(m_platform->overlays().empty()) << "the first-run question";
        m_session->key(Key::Enter);
        frames(2);
    }
    // Null when no card shows. The tests ask again after each step rather than keep the pointer,
    // as a step may take the card away.
    const StorageNotice* card() const { return m_platform->overlays().storage_notice(); }
    // A card must be showing, since it is dereferenced unchecked. The buttons are laid out with
    // the same measure the session gets for the tap, so the middle of a button here is inside it
    // there too. A choice the card does not offer taps nothing.
    void tap_choice(StorageChoice choice)
    {
        for (auto const& button : layout_storage_notice(*card(), m_measure).buttons) {
            if (button.choice == choice)
                m_session->tap({ button.rect.x + button.rect.w / 2, button.rect.y + button.rect.h / 2 }, m_measure);
        }
    }

    // Members are destroyed from the last to the first: the session, then the platform it uses,
    // then the clock and the folder under both.
    TempFolder m_folder;
    FixedClock m_clock;
    PlainMeasure m_measure;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<DesktopSession> m_session;
};

TEST_F(StorageCard, ShowsWhileTheFolderIsReadOnlyAndGoesWhenTryAgainStores)
{
    // Only this subfolder is made read-only, so the state folder beside it can still take a rescue
    // file.
    std::string const data = m_folder.file("data");
    ReadOnlyFolder folder(data, { { "savedata.ini", "[save1]\r\nProgress=111\r\n" } });
    if (!folder.problem().empty())
        GTEST_SKIP() << folder.problem();
    ::setenv("XDG_STATE_HOME", m_folder.file("state").c_str(), 1);
    // XDG_STATE_HOME is set before the platform is made, so that the rescue folder is the test's
    // own and not the user's.
    open(data);
    answer_first_run();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->headline, "Korvane cannot save: the data folder is read-only.");
    // The full stop in the searched text pins the end of the path: a longer path would not match.
    EXPECT_NE(card()->note.find("in " + m_folder.file("state") + "/korvane."), std::string::npos) << card()->note;

    // The card lets the app's own taps through beside it.
    frames(16);
    m_session->tap({ 320, 850 }, m_measure);
    frames(2);
    EXPECT_EQ(m_session->app().runtime().scene(), scenes::rm_start);

    // The tap tries to store at once, with no frame run before the checks. While the folder is
    // read-only the card stays and a passing notice is added to it.
    tap_choice(StorageChoice::TryAgain);
    ASSERT_NE(card(), nullptr) << "still read-only";
    ASSERT_NE(m_platform->overlays().notice(), nullptr);
    EXPECT_EQ(m_platform->overlays().notice()->text, "Korvane still cannot save.");

    ASSERT_TRUE(folder.make_writable());
    tap_choice(StorageChoice::TryAgain);
    EXPECT_EQ(card(), nullptr);
    // The file began without Firsttime, so finding it shows that the waiting answer was stored,
    // not just that the card went.
    EXPECT_NE(read_file(data + "/savedata.ini").find("Firsttime=0"), std::string::npos);
    ::unsetenv("XDG_STATE_HOME");
    // The folder object is a local and would go before the fixture's members do. The session and
    // then the platform are ended here, while their data folder still exists.
    m_session.reset();
    m_platform.reset();
}

using namespace std::string_literals;
// The s suffix keeps the length, so the NUL is part of the string; as a plain literal it would be
// cut off there. The literal is split after \0 because \021 would be read as one octal character.
std::string const unreadable_file = "[save1]\r\nProgress=1\0" "21\r\nTotal=90\r\n"s;

TEST_F(StorageCard, StartAfreshKeepsTheUnreadableFileAsItIsAndStoresTheChangesSince)
{
    std::filesystem::create_directories(m_folder.file("data"));
    write_file(m_folder.file("data/savedata.ini"), unreadable_file);
    open(m_folder.file("data"));
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->trouble, StorageTrouble::Unreadable);

    answer_first_run();
    // The answer is held in memory while the card waits for a choice.
    EXPECT_EQ(read_file(m_folder.file("data/savedata.ini")), unreadable_file) << "nothing is written over it before the choice";

    tap_choice(StorageChoice::StartAfresh);
    EXPECT_EQ(card(), nullptr);
    // The time in the name is the fixed clock's, which is why the test can spell it out. The old
    // file is compared byte for byte, its NUL included.
    EXPECT_EQ(read_file(m_folder.file("data/savedata.ini.unreadable-20260307-093000")), unreadable_file);
    // The answer given before the choice is not lost: it goes into the new file.
    EXPECT_NE(read_file(m_folder.file("data/savedata.ini")).find("Firsttime=0"), std::string::npos);
    EXPECT_FALSE(m_session->quit_chosen());
}

// The unreadable file is replaced by a readable one while the first-run answer waits: it is the
// record, the answer goes at once to a rescue file, and a card names that file until its OK.
TEST_F(StorageCard, AFileReadableAgainUnderWaitingChangesNamesTheirRescueFileUntilOk)
{
    std::string const data = m_folder.file("data");
    std::filesystem::create_directories(data);
    write_file(data + "/savedata.ini", unreadable_file);
    open(data);
    answer_first_run();
    // Progress and Credit differ from what the waiting answer would leave, so the checks can tell
    // which of the two the app took up.
    std::string const record = "[save1]\r\nFirsttime=0\r\nProgress=121\r\nCredit=5000\r\n";
    write_file(data + "/savedata.ini", record);
    // A single frame is enough for the app to notice the new file.
    frames(1);

    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->trouble, StorageTrouble::SetAside);
    EXPECT_EQ(card()->headline, "savedata.ini changed outside Korvane, and is kept as it is.");
    std::vector<std::string> rescues;
    for (auto const& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with("savedata.ini.rescue-"))
            rescues.push_back(entry.path().string());
    }
    // Exactly one rescue file is required before rescues[0] is used, so the order in which the
    // folder is listed does not matter.
    ASSERT_EQ(rescues.size(), 1u);
    EXPECT_NE(card()->note.find("kept in " + rescues[0] + "."), std::string::npos) << card()->note;
    EXPECT_NE(read_file(rescues[0]).find("Firsttime=0"), std::string::npos);
    EXPECT_EQ(m_session->app().state().credit, 5000) << "the record's balance, read again";

    // Unlike the card for a failed save, which goes once storing works, this one waits for its
    // button.
    frames(100);
    ASSERT_NE(card(), nullptr) << "storing works, and the card stays until the user has seen it";
    tap_choice(StorageChoice::Dismiss);
    EXPECT_EQ(card(), nullptr);
    // The record is untouched to the byte, so the waiting answer was neither merged into it nor
    // written over it.
    EXPECT_EQ(read_file(data + "/savedata.ini"), record);
    EXPECT_TRUE(m_platform->rescues().any()) << "the window then exits with status 1";
}

TEST_F(StorageCard, TheKeyboardGoesRoundTheCardsButtonsAndTheAppsTargets)
{
    std::filesystem::create_directories(m_folder.file("data"));
    write_file(m_folder.file("data/savedata.ini"), unreadable_file);
    open(m_folder.file("data"));
    ASSERT_NE(card(), nullptr);
    auto const targets = m_session->focus().order();
    // With fewer than two targets the first and the last would be the same, and the steps could
    // not tell the two directions apart.
    ASSERT_GE(targets.size(), 2U);

    // Where the keyboard is after each key: a button of the card, or a target of the main menu by its image.
    struct Step {
        Key key;
        std::optional<StorageChoice> card;
        std::string_view target;
    };
    // Forward, the ring runs StartAfresh, Quit, spr_training and on to spr_moreapps, then round to
    // StartAfresh. Escape clears the focus without choosing Quit, and the BackTab after it comes
    // in from the far end, at spr_moreapps. The last step leaves Quit focused for the Enter below.
    Step const steps[] = {
        { Key::Tab, StorageChoice::StartAfresh, "" },
        { Key::Tab, StorageChoice::Quit, "" },
        { Key::Tab, std::nullopt, "spr_training" },
        { Key::BackTab, StorageChoice::Quit, "" },
        { Key::Escape, std::nullopt, "" },
        { Key::BackTab, std::nullopt, "spr_moreapps" },
        { Key::Tab, StorageChoice::StartAfresh, "" },
        { Key::BackTab, std::nullopt, "spr_moreapps" },
        { Key::Tab, StorageChoice::StartAfresh, "" },
        { Key::Tab, StorageChoice::Quit, "" },
    };
    int n = 0;
    for (auto const& step : steps) {
        m_session->key(step.key);
        frames(1);
        ++n;
        // Both sides are checked after each key, so the card and the app can't hold the focus
        // together.
        EXPECT_EQ(card()->focus, step.card) << "after key " << n;
        auto const* focused = m_session->focus().focused();
        // No focused target gives an empty string, which matches the steps whose target is "".
        EXPECT_EQ(focused ? std::string(focused->image.text()) : std::string(), step.target) << "after key " << n;
    }
    EXPECT_EQ(m_session->app().runtime().scene(), scenes::rm_start) << "no key tapped the app";

    m_session->key(Key::Enter);
    EXPECT_TRUE(m_session->quit_chosen());
    // Quitting from the card leaves the unreadable file in place, where StartAfresh would have set
    // it aside.
    EXPECT_EQ(read_file(m_folder.file("data/savedata.ini")), unreadable_file);
}

}
}

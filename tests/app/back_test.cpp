#include "app/back.h"
#include "screen_paths.h"
#include "support/case_name.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace korvane::testing {
namespace {

using namespace paths;

struct BackCase {
    std::string_view name;
    std::string save_file;
    std::string reach;
    // What `back` prints first: the tap it makes, "back leave" or the Leave card's words.
    std::string says;
    // A line of what follows, such as the screen it leads to; empty when nothing follows.
    std::string leads_to {};
    bool clicks { true };
    // Back while the screen's input lock is on, right after the screen came.
    bool under_lock { false };
};

void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

std::string const asks = "back ask \"Leave Korvane?\"";
std::string const asks_sets_kept
    = "back ask \"Leave Korvane? The sets you have finished are kept. Today's workout starts again from the first exercise.\"";
std::string const to_main_menu = "scene rm_start";

std::vector<BackCase> const cases = {
    { "main menu", "", "frames 1\n", "back leave", {}, false },
    { "workout overview", at_code("111"), overview, "back tap 320 850", to_main_menu },
    // The overview takes taps at once.
    { "workout overview at once", at_code("111"), overview, "back tap 320 850", to_main_menu, true, true },
    { "first set", at_code("111"), set_1, asks, {}, false },
    { "second set", at_code("111"), rest_1 + "frames 15\ntap 320 850\nframes 1\n", asks_sets_kept, {}, false },
    { "guide", at_code("111"), set_1 + "frames 15\ntap 320 750\nframes 1\n", "back tap 320 850", "create training_control_2" },
    { "guide under its lock", at_code("111"), set_1 + "frames 15\ntap 320 750\nframes 1\n", "back tap 320 850", {}, true, true },
    { "rest", at_code("111"), rest_1, asks_sets_kept, {}, false },
    { "feedback", at_code("122"), feedback, asks_sets_kept, {}, false },
    { "day done", at_code("111"), feedback + "frames 15\ntap 320 850\nframes 1\n", asks, {}, false },
    { "program done", at_code("833"), feedback + "frames 15\ntap 320 850\nframes 1\n", asks, {}, false },
    { "record page 1", "", record_1, "back tap 320 850", to_main_menu },
    { "record page 1 under its lock", "", record_1, "back tap 320 850", {}, true, true },
    { "record page 4", "", record_1 + "frames 15\ntap 510 630\nframes 15\ntap 510 670\nframes 15\ntap 510 670\nframes 1\n",
        "back tap 320 850", to_main_menu },
    { "settings", at_code("121"), settings, "back tap 320 850", to_main_menu },
    // The answer that keeps the record: the app restarts on it.
    { "reset confirmation", at_code("121"), settings + "tap 320 750\nframes 1\n", "back tap 320 850", "create start_control" },
    { "lucky draw", at_code("121"), "frames 15\ntap 320 570\nframes 1\n", "back tap 320 800", to_main_menu, false },
    { "lucky draw at once", at_code("121"), "frames 15\ntap 320 570\nframes 1\n", "back tap 320 800", to_main_menu, false, true },
    { "prize reveal", at_code("121"), "frames 15\ntap 320 570\nframes 1\ntap 320 700\nframes 1\n", asks, {}, false },
    { "a message box", "[save1]\nFirsttime=0\nCredit=0\n", "frames 15\ntap 320 570\nframes 1\ntap 320 700\n", "back dismiss", {}, false },
    { "the first-run question", "", overview, "back cancel", {}, false },
};

class BackOnEveryScreen : public ::testing::TestWithParam<BackCase> {
protected:
    TestApp::Options options() const
    {
        TestApp::Options options;
        if (!GetParam().save_file.empty())
            options.save_file = GetParam().save_file;
        return options;
    }

    // What `command` prints over the next frames, the values and the stored file.
    std::string after(std::string_view command) const
    {
        TestApp app(options());
        app.run(GetParam().reach);
        if (!GetParam().under_lock)
            app.run("frames 15");
        std::string out = app.run(std::string(command) + "\nframes 2\nstate");
        std::ifstream file(app.save_path());
        return out + std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_P(BackOnEveryScreen, DoesWhatTheScreensOwnWayBackDoes)
{
    BackCase const& c = GetParam();
    std::string const out = after("back");
    auto const line_end = out.find('\n');
    ASSERT_EQ(out.substr(0, line_end), c.says) << out;
    std::string const rest = out.substr(line_end + 1);
    EXPECT_EQ(rest.find("sound snd_click") != std::string::npos, c.clicks) << rest;
    if (!c.leads_to.empty()) {
        EXPECT_NE(rest.find(c.leads_to + "\n"), std::string::npos) << rest;
    }
    // Back is the tap on the way back's centre, the dialog's own dismiss, or else no step of the app.
    std::string const same_as = c.says.starts_with("back tap ") ? c.says.substr(5)
        : c.says == "back dismiss"                             ? "dismiss"
        : c.says == "back cancel"                              ? "cancel"
                                                               : "frames 0";
    EXPECT_EQ(rest, after(same_as)) << "Back is not " << same_as;
    if (c.under_lock && c.clicks && c.leads_to.empty()) {
        EXPECT_EQ(rest.substr(0, rest.find("progress=")), "sound snd_click\n") << "under the lock a tap only clicks";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BackOnEveryScreen, ::testing::ValuesIn(cases), PrintedName {});

// Unstored changes make every Leave card say so, even the main menu's; a way back is pressed still.
TEST(BackAction, UnstoredChangesAskOnEveryScreenWithoutAWayBack)
{
    DrawList frame;
    frame.clear(1);
    frame.set_leaving(Leaving::LeavesApp);
    EXPECT_EQ(back_action(frame, false).kind, BackAction::Kind::LeaveApp);
    BackAction const asked = back_action(frame, true);
    EXPECT_EQ(asked.kind, BackAction::Kind::Ask);
    EXPECT_EQ(asked.question, "Leave Korvane? Some changes are not saved yet.");
    EXPECT_TRUE(asked.unsaved);
    frame.set_leaving(Leaving::AsksSetsKept);
    EXPECT_EQ(back_action(frame, true), asked);

    frame.add_target({ Band { 800, 900 }, "spr_continue", {}, 320, 850, TargetLock::Held, TargetRole::WayBack });
    EXPECT_EQ(back_action(frame, true), (BackAction { .kind = BackAction::Kind::Press, .at = { 320, 850 } }));
}

}
}

/*
 * These tests check the settings screen from three sides: what a tap stores, what the screen draws
 * for a given code, and where the two lower buttons lead. Each case writes a save file holding
 * only a progress code, or none at all, and opens the screen through open_settings. The code's
 * first digit is the level and its last the difficulty; a button replaces its own digit and keeps
 * the others. Codes outside the table must stay as they are and hide the buttons.
 */
#include "records_steps.h"
#include "support/case_name.h"
#include "training/program_table.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvane::testing {
namespace {

// No code means no save file at all, which is a different case from a file with a bad code.
std::optional<std::string> progress_file(std::optional<std::string> code)
{
    if (!code)
        return std::nullopt;
    return "[save1]\nProgress=" + *code + "\n";
}

// Only used to print a case, so that a missing file can be told from a stored code.
std::string stored_code(const std::optional<std::string>& code) { return code ? "code " + *code : "no file"; }

struct ButtonCase {
    std::optional<std::string> stored; // "Progress" before; nothing for no save file
    double x;
    double y;
    std::optional<std::string> after; // "Progress" after the tap
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << stored_code(c.stored) << " tap " << c.x << " " << c.y; }

class SettingsButtons : public ::testing::TestWithParam<ButtonCase> { };

// The settings screen has no lock: the tap comes in its first frame.
TEST_P(SettingsButtons, FirstTapChangesOnlyTheDigitOfItsButton)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = progress_file(c.stored) });
    open_settings(app);
    // The tap is sent with no frames before it, so a lock on this screen would make these cases
    // fail.
    auto const out = app.run("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(effects(out), "");
    // The file and the state are checked separately. Where no Progress is expected in the file,
    // the tap must not have written one, and the state must still hold the default 111.
    EXPECT_EQ(app.stored("save1", "Progress"), c.after);
    EXPECT_EQ(std::to_string(app.state().progress), c.after.value_or("111"));
}

INSTANTIATE_TEST_SUITE_P(ValidCodes, SettingsButtons,
    ::testing::Values(ButtonCase { "133", 140, 430, "131" }, ButtonCase { "133", 320, 430, "132" },
        ButtonCase { "232", 358, 600, "532" }, ButtonCase { "811", 500, 430, "813" }, ButtonCase { "811", 90, 600, "111" },
        ButtonCase { "233", 424, 600, "633" }, ButtonCase { "111", 585.9, 629.9, "811" }, ButtonCase { "522", 60.1, 570.1, "122" },
        ButtonCase { "322", 157, 600, "222" }, ButtonCase { "321", 224, 600, "321" }, ButtonCase { "712", 291, 600, "412" },
        ButtonCase { "712", 490, 600, "712" }, ButtonCase { "113", 579.9, 459.9, "113" }),
    PrintedName {});

// Without a file the code is 111, and the selected button writes it all the same.
INSTANTIATE_TEST_SUITE_P(NoFile, SettingsButtons,
    ::testing::Values(ButtonCase { std::nullopt, 140, 430, "111" }, ButtonCase { std::nullopt, 230, 430, std::nullopt },
        ButtonCase { std::nullopt, 410, 430, std::nullopt }, ButtonCase { std::nullopt, 60, 430, std::nullopt },
        ButtonCase { std::nullopt, 220, 430, std::nullopt }, ButtonCase { std::nullopt, 240, 430, std::nullopt },
        ButtonCase { std::nullopt, 580, 430, std::nullopt }, ButtonCase { std::nullopt, 140, 400, std::nullopt },
        ButtonCase { std::nullopt, 140, 460, std::nullopt }, ButtonCase { std::nullopt, 123, 600, std::nullopt },
        ButtonCase { std::nullopt, 391, 600, std::nullopt }, ButtonCase { std::nullopt, 90, 570, std::nullopt },
        ButtonCase { std::nullopt, 90, 630, std::nullopt }, ButtonCase { std::nullopt, 586, 600, std::nullopt },
        ButtonCase { std::nullopt, 320, 500, std::nullopt }),
    PrintedName {});

// A code outside the table leaves every button without effect.
INSTANTIATE_TEST_SUITE_P(CodesOutsideTheTable, SettingsButtons,
    ::testing::Values(ButtonCase { "134", 140, 430, "134" }, ButtonCase { "841", 90, 600, "841" }, ButtonCase { "0", 500, 430, "0" },
        ButtonCase { "1111", 90, 600, "1111" }, ButtonCase { "-111", 140, 430, "-111" }, ButtonCase { "901", 90, 600, "901" },
        ButtonCase { "101", 320, 430, "101" }),
    PrintedName {});

// A code with a fraction is outside the table too: no button changes it, and nothing is written.
TEST(Settings, ACodeWithAFractionLeavesEveryButtonWithoutEffect)
{
    // The first and last button of each row, each tapped in a fresh app so that one tap cannot
    // hide the effect of another.
    for (auto const& [x, y] : { std::pair { 140.0, 430.0 }, std::pair { 500.0, 430.0 }, std::pair { 90.0, 600.0 }, std::pair { 556.0, 600.0 } }) {
        TestApp app({ .save_file = progress_file("111.7") });
        open_settings(app);
        app.run("tap " + std::to_string(x) + " " + std::to_string(y));
        EXPECT_EQ(app.stored("save1", "Progress"), "111.7") << x << "," << y;
        // Cutting the fraction off would turn 111.7 into the valid code 111, so the state has to
        // keep the value recognisable as invalid.
        EXPECT_FALSE(is_valid_code(app.state().progress));
    }
}

struct DrawCase {
    std::optional<std::string> stored;
    std::string selected; // the images drawn with frame 0, besides the two fixed buttons
    // Images drawn with frame 1. There are 3 difficulty and 8 level buttons, so a valid code
    // leaves 9 of the 11 unselected, and an invalid one draws none of them.
    int unselected;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << stored_code(c.stored); }

class SettingsDrawing : public ::testing::TestWithParam<DrawCase> { };

TEST_P(SettingsDrawing, SelectsTheCodesDifficultyAndLevelOrHidesTheButtons)
{
    auto const& c = GetParam();
    TestApp app({ .save_file = progress_file(c.stored) });
    open_settings(app);
    // The screen has to run one frame before the draw list holds its images.
    app.run("frames 1");
    std::string selected;
    int unselected = 0;
    for (auto const& command : app.runtime().draw_list().commands()) {
        // The main menu and reset buttons are drawn with frame 0 as well, so they would count as
        // selected if they were not skipped.
        if (command.kind != DrawCommand::Kind::Image || command.image == "spr_main_menu" || command.image == "spr_reset_everthing")
            continue;
        // Names are collected in drawing order, each followed by a space, which is why the
        // expected strings list the difficulty before the level and end in a space.
        if (command.frame == 0)
            selected += std::string(command.image) + " ";
        else if (command.frame == 1)
            ++unselected;
        else
            ADD_FAILURE() << command.image << " frame " << command.frame;
    }
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(unselected, c.unselected);
}

INSTANTIATE_TEST_SUITE_P(Codes, SettingsDrawing,
    ::testing::Values(DrawCase { std::nullopt, "spr_easy spr_1 ", 9 }, DrawCase { "232", "spr_normal spr_2 ", 9 },
        DrawCase { "811", "spr_easy spr_8 ", 9 }, DrawCase { "133", "spr_hard spr_1 ", 9 }, DrawCase { "523", "spr_hard spr_5 ", 9 },
        DrawCase { "134", "", 0 }, DrawCase { "841", "", 0 }, DrawCase { "0", "", 0 }, DrawCase { "1111", "", 0 },
        DrawCase { "-111", "", 0 }, DrawCase { "111.7", "", 0 }, DrawCase { "832.5", "", 0 }, DrawCase { "232.0", "spr_normal spr_2 ", 9 }),
    PrintedName {});

// Compares the whole screen, so the drawing order counts too. The level buttons are not evenly
// spaced: the steps are 67 up to x=358 and 66 after it, so their places cannot be worked out from
// one step.
TEST(Settings, DrawsTitleHeadingsAndButtonsAtTheirPlaces)
{
    TestApp app({ .save_file = progress_file("232") });
    open_settings(app);
    app.run("frames 1");
    EXPECT_EQ(app.screen(),
        "text font=1 x=320 y=230 align=center colour=0,0,0 \"Korvane\"\n"
        "image spr_main_menu frame=0 x=320 y=850\n"
        "image spr_reset_everthing frame=0 x=320 y=750\n"
        "text font=2 x=230 y=330 align=left colour=0,0,0 \"Adjust Difficulty\"\n"
        "text font=2 x=230 y=500 align=left colour=0,0,0 \"Adjust Level\"\n"
        "image spr_easy frame=1 x=140 y=430\n"
        "image spr_normal frame=0 x=320 y=430\n"
        "image spr_hard frame=1 x=500 y=430\n"
        "image spr_1 frame=1 x=90 y=600\n"
        "image spr_2 frame=0 x=157 y=600\n"
        "image spr_3 frame=1 x=224 y=600\n"
        "image spr_4 frame=1 x=291 y=600\n"
        "image spr_5 frame=1 x=358 y=600\n"
        "image spr_6 frame=1 x=424 y=600\n"
        "image spr_7 frame=1 x=490 y=600\n"
        "image spr_8 frame=1 x=556 y=600\n");
}

TEST(Settings, ButtonsFollowEachOtherOnTheScreen)
{
    TestApp app({ .save_file = progress_file("232") });
    open_settings(app);
    // The second tap must build on the code left by the first: 232 becomes 233 here and 833 after
    // the next tap. Starting again from the code read at opening would give 832.
    app.run("tap 500 430\nframes 1");
    app.run("tap 556 600\nframes 1");
    EXPECT_EQ(app.stored("save1", "Progress"), "833");
    auto const screen = app.screen();
    EXPECT_NE(screen.find("image spr_hard frame=0"), std::string::npos);
    EXPECT_NE(screen.find("image spr_8 frame=0"), std::string::npos);
    EXPECT_NE(screen.find("image spr_normal frame=1"), std::string::npos);
}

// The x is fixed at 320, so a case needs only the height of the tap and the log lines it sets off.
struct LeaveCase {
    double y;
    std::string effect;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << "y=" << c.y; }

class SettingsLeave : public ::testing::TestWithParam<LeaveCase> { };

TEST_P(SettingsLeave, MainMenuAndResetEverythingBands)
{
    TestApp app;
    open_settings(app);
    auto const out = app.run("tap 320 " + std::to_string(GetParam().y));
    EXPECT_EQ(lines_starting(out, "sound"), "sound snd_click\n");
    EXPECT_EQ(effects(out), GetParam().effect);
}

// The two ways out differ in order: the reset screen is created before the settings end, while for
// the main menu the settings end first.
std::string const to_reset = "create reset_control\nend setting_control\n";
std::string const to_menu = "end setting_control\nscene rm_start\ncreate start_control\n";

// The two bands meet at y=800, which belongs to neither, as do the outer bounds 700 and 900.
INSTANTIATE_TEST_SUITE_P(Bands, SettingsLeave,
    ::testing::Values(LeaveCase { 700, "" }, LeaveCase { 700.5, to_reset }, LeaveCase { 799.5, to_reset }, LeaveCase { 800, "" },
        LeaveCase { 800.5, to_menu }, LeaveCase { 899.5, to_menu }, LeaveCase { 900, "" }),
    PrintedName {});

}
}

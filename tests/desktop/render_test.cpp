/*
 * Plays each screenshot script in a test app, renders the draw list it ends with on a software
 * canvas and judges the picture by its pixels. The tables at the end give, for each script, the
 * buttons it must show and the bands where their taps act. A ScreenCase's name ties these
 * together: it picks the script and the optional save file, and it names the test. The last test
 * goes the other way, from the folder to the table, so a new script cannot go unchecked.
 */
#include "desktop_support.h"

#include "backends/desktop/letterbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace korvane::testing {
namespace {

// An image the screen must draw and the band it has to lie in, in canvas units. Without x limits
// the band spans the canvas from side to side, as it does for all buttons but those for difficulty
// and level in settings().
struct Button {
    std::string_view image;
    double y_low;
    double y_high;
    double x_low = 0;
    double x_high = canvas_width;
};

// One screen of the app, reached by the driver script that renders it for
// docs/screenshots (tools/screenshots/NAME.txt, NAME.ini as its save file).
struct ScreenCase {
    // Also the test's name in GoogleTest, which takes only letters, digits and underscores there
    // and wants each name once.
    std::string name;
    // May be empty; then only the checks for a blank screen and for the texts apply.
    std::vector<Button> buttons;
};

// GoogleTest prints a failing case's parameter through this operator; without it the message would
// show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ScreenCase& screen) { return out << screen.name; }

std::string text_of(const DrawList& list, const DrawCommand& command) { return std::string(list.text(command)); }

std::string screenshots_folder() { return std::string(KORVANE_SOURCE_DIR) + "/tools/screenshots/"; }

class ScreenRendering : public ::testing::TestWithParam<ScreenCase> { };

// What a person would notice at a glance: an empty screen, a text cut off or
// run into another, a button whose picture is not where its tap acts.
TEST_P(ScreenRendering, ShowsEveryTextClearlyAndEveryButtonOverItsBand)
{
    auto const& screen = GetParam();
    std::optional<std::string> save_file;
    // Not every script has a save file; without one, save_file stays empty.
    if (std::filesystem::exists(screenshots_folder() + screen.name + ".ini"))
        save_file = read_file(screenshots_folder() + screen.name + ".ini");
    // A fixed start time and seed keep what the script draws the same from run to run.
    TestApp app({ .start = "2026-03-07 09:30:00", .seed = 7, .save_file = save_file });
    auto const out = app.run(read_file(screenshots_folder() + screen.name + ".txt"));
    // A script that went wrong would leave some other screen to be judged, so an error line in its
    // output ends the test here.
    ASSERT_EQ(lines_starting(out, "error"), "");
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    auto const& list = app.runtime().draw_list();

    canvas->render(list);
    // Set KORVANE_SCREEN_DIR to look at the pictures themselves. A failed save does not fail the
    // test.
    if (char const* folder = std::getenv("KORVANE_SCREEN_DIR"))
        (void)canvas->save_png(std::string(folder) + "/" + screen.name + ".png");
    // The top left corner stands for the background; every sampled pixel of another colour counts
    // as drawn.
    std::uint32_t const background = canvas->pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < canvas->height(); y += 2) {
        for (int x = 0; x < canvas->width(); x += 2)
            drawn += canvas->pixel(x, y) != background;
    }
    // Every second pixel of every second row is a quarter of the canvas, and more than a fiftieth
    // of those samples must be drawn. On 640 by 1000 pixels that is 160000 samples and more than
    // 3200 drawn.
    EXPECT_GT(drawn, canvas->width() * canvas->height() / 4 / 50) << "the screen is almost blank";

    std::vector<std::pair<Rect, std::string>> inks;
    for (auto const& command : list.commands()) {
        if (command.kind != DrawCommand::Kind::Text)
            continue;
        std::string const text = text_of(list, command);
        Rect const box = canvas->renderer().text_box(command.font, command.x, command.y, command.align, text);
        // The text's box must stay within the canvas and above banner_top, but may touch either
        // limit. This also holds for a text without ink, which the collision check below skips.
        EXPECT_TRUE(box.x >= 0 && box.right() <= canvas_width && box.y >= 0 && box.bottom() <= banner_top)
            << '"' << text << "\" reaches out of the canvas: " << box.x << ".." << box.right() << " x " << box.y << ".." << box.bottom();
        auto ink = command_ink(*canvas, list, command);
        if (!ink)
            continue;
        // Only texts already seen are compared, so each pair is checked once and no text meets
        // itself.
        for (auto const& [other, other_text] : inks) {
            // Two texts collide only when they share ground on both axes. Words side by side on
            // one line overlap in y alone, which is fine.
            EXPECT_FALSE(overlap(ink->x, ink->right(), other.x, other.right()) > 0 && overlap(ink->y, ink->bottom(), other.y, other.bottom()) > 0)
                << '"' << text << "\" runs into \"" << other_text << '"';
        }
        inks.emplace_back(*ink, text);
    }

    for (auto const& button : screen.buttons) {
        auto const commands = list.commands();
        // Where an image is drawn more than once, the first one is judged.
        auto found = std::find_if(commands.begin(), commands.end(), [&](auto const& c) { return c.kind == DrawCommand::Kind::Image && c.image == button.image; });
        ASSERT_NE(found, commands.end()) << button.image << " is not drawn";
        auto ink = command_ink(*canvas, list, *found);
        ASSERT_TRUE(ink) << button.image << " shows nothing";
        double const centre_x = ink->x + ink->w / 2;
        double const centre_y = ink->y + ink->h / 2;
        EXPECT_TRUE(centre_x > button.x_low && centre_x < button.x_high && centre_y > button.y_low && centre_y < button.y_high)
            << button.image << " is centred at " << centre_x << ", " << centre_y << ", outside its band";
        // The shares are taken from the band, not the picture: a 75-unit menu band needs at least
        // 33.75 units of ink in height, a 100-unit band 45.
        double const band_h = button.y_high - button.y_low;
        double const band_w = button.x_high - button.x_low;
        double const inside_h = overlap(ink->y, ink->bottom(), button.y_low, button.y_high);
        double const inside_w = overlap(ink->x, ink->right(), button.x_low, button.x_high);
        // spr_fullversion is one image for the main menu, where Training's band
        // leaves a menu button 48 tall, and for the completion screens' 100-unit bands.
        EXPECT_GE(inside_h, 0.45 * band_h) << button.image << " covers too little of its band's height";
        EXPECT_GE(inside_w, 0.5 * band_w) << button.image << " covers too little of its band's width";
        // The part inside equals the whole ink only when nothing sticks out of the band.
        EXPECT_EQ(inside_h, ink->h) << button.image << " reaches beyond its band";
        EXPECT_EQ(inside_w, ink->w) << button.image << " reaches beyond its band";
    }
}

// The bands meet end to end from 450 to 900. A centre must lie strictly between its band's limits,
// so it can count for one button only.
std::vector<Button> const main_menu { { "spr_training", 450, 525 }, { "spr_luckydraw", 525, 600 }, { "spr_fullversion", 600, 675 },
    { "spr_record", 675, 745 }, { "spr_setting", 745, 815 }, { "spr_moreapps", 815, 900 } };
std::vector<Button> const overview { { "spr_start_today", 700, 800 }, { "spr_main_menu", 800, 900 } };
std::vector<Button> const guide { { "spr_done", 800, 900 } };
std::vector<Button> const wall_post_done { { "spr_fullversion", 600, 700 }, { "spr_fb", 700, 800 }, { "spr_continue", 800, 900 } };
std::vector<Button> const record_page { { "spr_fb", 700, 800 }, { "spr_continue", 800, 900 } };
std::vector<Button> const reset { { "spr_reset_everthing", 700, 800 }, { "spr_main_menu", 800, 900 } };

// Three difficulty buttons in one row, eight level buttons in a second row and the two buttons of
// the reset screen below them.
std::vector<Button> settings()
{
    std::vector<Button> buttons { { "spr_easy", 400, 460, 60, 220 }, { "spr_normal", 400, 460, 240, 400 }, { "spr_hard", 400, 460, 420, 580 } };
    static constexpr std::string_view levels[8] = { "spr_1", "spr_2", "spr_3", "spr_4", "spr_5", "spr_6", "spr_7", "spr_8" };
    // The left edges are 67 apart up to 328 and 66 apart after it, so they are listed rather than
    // computed. Each band is 60 wide: spr_2 takes 127 to 187 and leaves 7 units before spr_3.
    static constexpr double lows[8] = { 60, 127, 194, 261, 328, 394, 460, 526 };
    for (int i = 0; i < 8; ++i)
        buttons.push_back({ levels[i], 570, 630, lows[i], lows[i] + 60 });
    buttons.insert(buttons.end(), reset.begin(), reset.end());
    return buttons;
}

// Copies the tables above as it is built, so they have to be defined before it in this file.
std::vector<ScreenCase> const every_screen {
    { "01_main_menu", main_menu },
    { "02_first_run_question", overview },
    { "03_workout_overview", overview },
    { "04_set_screen", { { "spr_tutorial", 700, 800 }, { "spr_done", 800, 900 } } },
    { "05_exercise_guide_1", guide },
    { "06_rest_screen", { { "spr_continue", 800, 900 } } },
    { "07_exercise_guide_2", guide },
    { "08_exercise_guide_3", guide },
    { "09_feedback", { { "spr_too_hard", 600, 700 }, { "spr_just_right", 700, 800 }, { "spr_too_easy", 800, 900 } } },
    { "10_day_done", { { "spr_fullversion", 700, 800 }, { "spr_continue", 800, 900 } } },
    { "11_level_done", wall_post_done },
    { "12_program_done", wall_post_done },
    { "13_record_page_1", record_page },
    { "14_record_page_2", record_page },
    { "15_record_page_3", record_page },
    { "16_record_page_4", record_page },
    { "17_settings", settings() },
    { "18_reset", reset },
    // The lucky draw's controls are words; the reveal takes a tap anywhere.
    { "19_lucky_draw", {} },
    { "20_not_enough_credit", {} },
    { "21_prize_waiting", {} },
    { "22_prize_chosen", {} },
    { "23_revisit_bonus", main_menu },
};

// Naming each test after its screen lets a filter pick out a single one, such as 17_settings.
INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenRendering, ::testing::ValuesIn(every_screen), [](auto const& test) { return test.param.name; });

TEST(ScreenRendering, EveryScreenshotScriptIsChecked)
{
    for (auto const& entry : std::filesystem::directory_iterator(screenshots_folder())) {
        if (entry.path().extension() != ".txt")
            continue;
        auto const name = entry.path().stem().string();
        EXPECT_TRUE(std::any_of(every_screen.begin(), every_screen.end(), [&](auto const& c) { return c.name == name; }))
            << name << " has no case here";
    }
}

}
}

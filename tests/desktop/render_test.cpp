#include "desktop_support.h"

#include "platform/desktop/letterbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace korvane::testing {
namespace {

struct Button {
    std::string_view image;
    double y_low;
    double y_high;
    double x_low = 0;
    double x_high = canvas_width;
};

struct ScreenCase {
    std::string name;
    std::string script;
    std::vector<Button> buttons;
    std::optional<std::string> save_file = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& screen) { return out << screen.name; }

std::string text_of(const DrawList& list, const DrawCommand& command) { return std::string(list.text(command)); }

class ScreenRendering : public ::testing::TestWithParam<ScreenCase> { };

// What a person would notice at a glance: an empty screen, a text cut off or
// run into another, a button whose picture is not where its tap acts.
TEST_P(ScreenRendering, ShowsEveryTextClearlyAndEveryButtonOverItsBand)
{
    auto const& screen = GetParam();
    TestApp app({ .save_file = screen.save_file });
    app.run(screen.script);
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    auto const& list = app.runtime().draw_list();

    canvas->render(list);
    if (char const* folder = std::getenv("KORVANE_SCREEN_DIR"))
        (void)canvas->save_png(std::string(folder) + "/" + screen.name + ".png");
    std::uint32_t const background = canvas->pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < canvas->height(); y += 2) {
        for (int x = 0; x < canvas->width(); x += 2)
            drawn += canvas->pixel(x, y) != background;
    }
    EXPECT_GT(drawn, canvas->width() * canvas->height() / 4 / 50) << "the screen is almost blank";

    std::vector<std::pair<Rect, std::string>> inks;
    for (auto const& command : list.commands()) {
        if (command.kind != DrawCommand::Kind::Text)
            continue;
        std::string const text = text_of(list, command);
        Rect const box = canvas->renderer().text_box(command.font, command.x, command.y, command.align, text);
        EXPECT_TRUE(box.x >= 0 && box.right() <= canvas_width && box.y >= 0 && box.bottom() <= banner_top)
            << '"' << text << "\" reaches out of the canvas: " << box.x << ".." << box.right() << " x " << box.y << ".." << box.bottom();
        auto ink = command_ink(*canvas, list, command);
        if (!ink)
            continue;
        for (auto const& [other, other_text] : inks) {
            EXPECT_FALSE(overlap(ink->x, ink->right(), other.x, other.right()) > 0 && overlap(ink->y, ink->bottom(), other.y, other.bottom()) > 0)
                << '"' << text << "\" runs into \"" << other_text << '"';
        }
        inks.emplace_back(*ink, text);
    }

    for (auto const& button : screen.buttons) {
        auto const commands = list.commands();
        auto found = std::find_if(commands.begin(), commands.end(), [&](auto const& c) { return c.kind == DrawCommand::Kind::Image && c.image == button.image; });
        ASSERT_NE(found, commands.end()) << button.image << " is not drawn";
        auto ink = command_ink(*canvas, list, *found);
        ASSERT_TRUE(ink) << button.image << " shows nothing";
        double const centre_x = ink->x + ink->w / 2;
        double const centre_y = ink->y + ink->h / 2;
        EXPECT_TRUE(centre_x > button.x_low && centre_x < button.x_high && centre_y > button.y_low && centre_y < button.y_high)
            << button.image << " is centred at " << centre_x << ", " << centre_y << ", outside its band";
        double const band_h = button.y_high - button.y_low;
        double const band_w = button.x_high - button.x_low;
        double const inside_h = overlap(ink->y, ink->bottom(), button.y_low, button.y_high);
        double const inside_w = overlap(ink->x, ink->right(), button.x_low, button.x_high);
        EXPECT_GE(inside_h, 0.6 * band_h) << button.image << " covers too little of its band's height";
        EXPECT_GE(inside_w, 0.5 * band_w) << button.image << " covers too little of its band's width";
        EXPECT_GE(inside_h, 0.75 * ink->h) << button.image << " reaches well beyond its band";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenRendering,
    ::testing::Values(ScreenCase { "main_menu", "frames 16",
        { { "spr_training", 450, 525 }, { "spr_luckydraw", 525, 600 }, { "spr_fullversion", 600, 675 }, { "spr_record", 675, 745 },
            { "spr_setting", 745, 815 }, { "spr_moreapps", 815, 900 } } }),
    [](auto const& test) { return test.param.name; });

}
}

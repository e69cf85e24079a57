#include "desktop_support.h"

#include "app/start_control.h"
#include "backends/desktop/letterbox.h"
#include "records/older_days_page.h"
#include "records/record_control.h"
#include "records/record_page.h"
#include "records/reset_control.h"
#include "records/setting_control.h"
#include "rewards/prize.h"
#include "rewards/prize2.h"
#include "training/guide_screen.h"
#include "training/program_table.h"
#include "training/training_control.h"
#include "training/training_control_2.h"
#include "training/training_control_3.h"
#include "training/training_control_4.h"
#include "training/training_control_5.h"
#include "training/training_control_6.h"
#include "training/training_control_7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace korvane::testing {
namespace {

struct ScreenButtons {
    std::string_view screen;
    std::vector<Button> buttons;
};

template<typename Table, typename... More>
ScreenButtons screen(std::string_view name, const Table& table, const More&... more)
{
    ScreenButtons buttons { name, std::vector<Button>(std::begin(table), std::end(table)) };
    (buttons.buttons.insert(buttons.buttons.end(), std::begin(more), std::end(more)), ...);
    return buttons;
}

std::string_view label(const Button& button) { return button.caption.empty() ? button.image.text() : button.caption.text(); }

std::vector<ScreenButtons> every_screens_buttons()
{
    return {
        screen("start_control", start_control::buttons),
        screen("training_control", training_control::buttons),
        screen("training_control_2", training_control_2::buttons),
        screen("training_control_3", training_control_3::buttons),
        screen("guides", GuideScreen::buttons),
        screen("training_control_4", training_control_4::buttons),
        screen("training_control_5", training_control_5::buttons),
        screen("training_control_6", training_control_6::buttons),
        screen("training_control_7", training_control_7::buttons),
        screen("record_control", RecordPage::buttons, record_control::page_turns),
        screen("record_control2", RecordPage::buttons, record_control2::page_turns),
        screen("record_control3", RecordPage::buttons, record_control3::page_turns),
        screen("record_control4", RecordPage::buttons, record_control4::page_turns),
        screen("setting_control", setting_control::buttons, setting_control::choices),
        screen("reset_control", reset_control::buttons),
        screen("prize", prize::buttons),
        screen("prize2 before the pick", std::array { prize2::pick_button }),
        screen("prize2 after the pick", std::array { prize2::reveal_button }),
    };
}

// Pixels are half-open: art painted up to y 525 covers rows below 525 only,
// so it may end on a bound that its band does not hold, but must start past
// one. A band's own top bound may be painted.
bool inside(Rect art, const Band& band)
{
    bool const top_ok = band.top_bound == Band::Top::Inside ? art.y >= band.top : art.y > band.top;
    return top_ok && art.bottom() <= band.bottom && art.x > band.left && art.right() <= band.right && art.x >= 0
        && art.right() <= canvas_width;
}

std::string describe(const Rect& box)
{
    std::ostringstream out;
    out << "x " << box.x << ".." << box.right() << ", y " << box.y << ".." << box.bottom();
    return out.str();
}

std::string describe(const Band& band)
{
    std::ostringstream out;
    out << "y " << band.top << ".." << band.bottom;
    if (band.left != -Band::unbounded)
        out << ", x " << band.left << ".." << band.right;
    return out.str();
}

// A tap on what a button shows acts on that button: its declared size and the
// pixels its SVG paints both lie inside its band, on every frame.
TEST(ButtonArt, EveryButtonsArtLiesInsideItsBand)
{
    auto manifest = load_manifest(KORVANE_ASSETS_DIR);
    ASSERT_FALSE(manifest.is_error()) << manifest.error().message;
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    for (auto const& [name, buttons] : every_screens_buttons()) {
        for (auto const& button : buttons) {
            if (!button.caption.empty())
                continue; // words, with no art
            auto const* art = manifest.value().sprite(button.image);
            ASSERT_NE(art, nullptr) << button.image;
            Rect const declared { button.x - art->width / 2, button.y - art->height / 2, art->width, art->height };
            EXPECT_TRUE(inside(declared, button.band))
                << name << ": " << button.image << " is drawn at " << describe(declared) << ", its band is " << describe(button.band);
            for (int frame = 0; frame < static_cast<int>(art->frames.size()); ++frame) {
                DrawList alone;
                alone.add_image(button.image, frame, button.x, button.y);
                canvas->render_alone(alone);
                auto const ink = ink_box(*canvas);
                ASSERT_TRUE(ink) << button.image << " paints nothing";
                EXPECT_TRUE(inside(*ink, button.band))
                    << name << ": " << button.image << " frame " << frame << " paints " << describe(*ink) << ", its band is " << describe(button.band);
            }
        }
    }
}

bool overlapping(const Band& a, const Band& b)
{
    return std::max(a.top, b.top) < std::min(a.bottom, b.bottom) && std::max(a.left, b.left) < std::min(a.right, b.right);
}

// One tap sets off at most one control of a screen.
TEST(ButtonArt, TheBandsOfOneScreenNeverOverlap)
{
    for (auto const& [name, buttons] : every_screens_buttons()) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlapping(buttons[i].band, buttons[j].band)) << name << ": " << label(buttons[i]) << " and " << label(buttons[j]);
        }
    }
}

// The overview's counts stand beside the exercise pictures: at every code,
// the widest counts included (100x at 833), no text runs into a picture. The
// stage's percentage is meant to be over its bar.
TEST(ButtonArt, OverviewTextsStayClearOfItsPictures)
{
    constexpr double gap = 4;
    auto canvas = make_canvas();
    ASSERT_TRUE(canvas);
    for (auto const& row : ProgramTable::rows()) {
        Whole const code = row.code;
        TestApp app({ .save_file = "[save1]\nFirsttime=0\nProgress=" + std::to_string(code) + "\n" });
        app.run("frames 15\ntap 320 500\nframes 2");
        auto const& list = app.runtime().draw_list();
        std::vector<std::pair<Rect, std::string>> texts;
        std::vector<std::pair<Rect, std::string_view>> pictures;
        for (auto const& command : list.commands()) {
            auto ink = command_ink(*canvas, list, command);
            if (!ink)
                continue;
            if (command.kind == DrawCommand::Kind::Text)
                texts.emplace_back(*ink, std::string(list.text(command)));
            else if (!command.image.text().starts_with("spr_progress_bar"))
                pictures.emplace_back(*ink, command.image);
        }
        ASSERT_EQ(pictures.size(), 5u) << "the overview at " << code;
        for (auto const& [text_box, text] : texts) {
            for (auto const& [picture_box, picture] : pictures) {
                bool const apart = overlap(text_box.x - gap, text_box.right() + gap, picture_box.x, picture_box.right()) == 0
                    || overlap(text_box.y - gap, text_box.bottom() + gap, picture_box.y, picture_box.bottom()) == 0;
                EXPECT_TRUE(apart) << "at " << code << " \"" << text << "\" (" << describe(text_box) << ") touches " << picture << " ("
                                   << describe(picture_box) << ")";
            }
        }
    }
}

}
}

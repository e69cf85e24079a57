#include "records/setting_control.h"

#include "app/runtime/screen_rules.h"
#include "records/reset_control.h"
#include "state/save_file.h"
#include "state/scenes.h"
#include "training/program_table.h"

namespace korvane {

namespace {

struct Button {
    enum class Kind { Difficulty, Level };
    Kind kind;
    int number;
    ImageName image;
    double left;
    double right;
    double top;
    double bottom;

    bool contains(Point at) const { return within(at.x, left, right) && within(at.y, top, bottom); }
    double image_x() const { return (left + right) / 2; }
    double image_y() const { return (top + bottom) / 2; }
};

using Kind = Button::Kind;

// In the order the taps are tested. The level buttons are 60 wide; their left
// edges step by 67 up to level 5 and by 66 after it.
constexpr Button buttons[] = {
    { Kind::Difficulty, 1, "spr_easy", 60, 220, 400, 460 },
    { Kind::Difficulty, 2, "spr_normal", 240, 400, 400, 460 },
    { Kind::Difficulty, 3, "spr_hard", 420, 580, 400, 460 },
    { Kind::Level, 1, "spr_1", 60, 120, 570, 630 },
    { Kind::Level, 2, "spr_2", 127, 187, 570, 630 },
    { Kind::Level, 3, "spr_3", 194, 254, 570, 630 },
    { Kind::Level, 4, "spr_4", 261, 321, 570, 630 },
    { Kind::Level, 5, "spr_5", 328, 388, 570, 630 },
    { Kind::Level, 6, "spr_6", 394, 454, 570, 630 },
    { Kind::Level, 7, "spr_7", 460, 520, 570, 630 },
    { Kind::Level, 8, "spr_8", 526, 586, 570, 630 },
};

const Button* button_at(Point at)
{
    for (auto const& button : buttons) {
        if (button.contains(at))
            return &button;
    }
    return nullptr;
}

bool is_selected(const Button& button, Whole code)
{
    Whole const digit = button.kind == Kind::Difficulty ? code_difficulty(code) : code_level(code);
    return digit == button.number;
}

}

void setting_control::on_create()
{
    auto file = save_file().open();
    state().progress = file.read_whole("save1", "Progress", 111);
}

void setting_control::on_tap(Point at)
{
    if (within(at.y, 800, 900)) {
        go_to(scenes::rm_start);
    } else if (auto const* button = button_at(at)) {
        // A code from outside the table has no level or difficulty to change.
        Whole const code = state().progress;
        if (is_valid_code(code)) {
            Whole const chosen = button->kind == Kind::Difficulty
                ? make_code(code_level(code), code_stage(code), button->number)
                : make_code(button->number, code_stage(code), code_difficulty(code));
            state().progress = chosen;
            auto file = save_file().open();
            file.write_number("save1", "Progress", static_cast<double>(chosen));
        }
    } else if (within(at.y, 700, 800)) {
        create<reset_control>();
        end_self();
    }
    play_click();
}

void setting_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 230, state().title);
    canvas.image("spr_main_menu", 0, 320, 850);
    canvas.image("spr_reset_everthing", 0, 320, 750);
    canvas.text(font::heading, 230, 330, "Adjust Difficulty", Align::Left);
    canvas.text(font::heading, 230, 500, "Adjust Level", Align::Left);
    Whole const code = state().progress;
    if (!is_valid_code(code))
        return;
    for (auto const& button : buttons)
        canvas.image(button.image, is_selected(button, code) ? 0 : 1, button.image_x(), button.image_y());
}

}

#include "records/setting_control.h"

#include "records/reset_control.h"
#include "runtime/font_roles.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "state/scenes.h"
#include "training/program_table.h"

namespace korvane {

namespace {

using Kind = setting_control::Choice::Kind;

bool is_selected(const setting_control::Choice& choice, Whole code)
{
    Whole const digit = choice.kind == Kind::Difficulty ? code_difficulty(code) : code_level(code);
    return digit == choice.number;
}

}

void setting_control::on_create()
{
    auto file = save_file().open();
    state().progress = file.read_code(saved::save1, saved::progress, default_code);
}

void setting_control::on_tap(Point at)
{
    if (auto const* button = button_at(buttons, at)) {
        if (button->action == Action::MainMenu) {
            go_to(scenes::rm_start);
        } else {
            create<reset_control>();
            end_self();
        }
    } else if (auto const* choice = button_at(choices, at)) {
        // A code from outside the table has no level or difficulty to change.
        Whole const code = state().progress;
        if (is_valid_code(code)) {
            Whole const chosen = choice->action.kind == Kind::Difficulty
                ? make_code(code_level(code), code_stage(code), choice->action.number)
                : make_code(choice->action.number, code_stage(code), code_difficulty(code));
            state().progress = chosen;
            auto file = save_file().open();
            file.write_number(saved::save1, saved::progress, static_cast<double>(chosen));
        }
    }
    play_click();
}

void setting_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 230, state().title);
    canvas.buttons(buttons);
    canvas.text(font::heading, 230, 330, "Adjust Difficulty", Align::Left);
    canvas.text(font::heading, 230, 500, "Adjust Level", Align::Left);
    Whole const code = state().progress;
    if (!is_valid_code(code))
        return;
    for (auto const& choice : choices)
        canvas.button(choice, TargetLock::Open, is_selected(choice.action, code) ? 0 : 1);
}

}

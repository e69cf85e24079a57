#include "training/training_control.h"

#include "platform/platform.h"
#include "runtime/font_roles.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "state/scenes.h"
#include "training/program_table.h"
#include "training/training_control_2.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr std::string_view first_run_prompt
    = "To determine how fit you are , please tell us how many situp you can do nonstop: ";
constexpr long long first_run_preset = 10;

// The answer is a whole number from the platform; anything else is kept in range.
Whole whole_answer(double value)
{
    constexpr double limit = 9007199254740992.0;
    if (std::isnan(value))
        return 0;
    return static_cast<Whole>(std::trunc(std::clamp(value, -limit, limit)));
}

}

void training_control::on_create()
{
    AppState& s = state();
    {
        auto file = save_file().open();
        read_stored(file, s);
    }
    s.set1 = 4;
    s.set2 = 3;
    s.set3 = 3;
    s.level = 1;
    if (s.firsttime == 1)
        m_msg = platform().dialogs.ask_integer(first_run_prompt, first_run_preset);
}

void training_control::read_stored(const SaveFile::Access& file, AppState& s)
{
    s.firsttime = file.read_code(saved::save1, saved::firsttime, 1);
    s.progress = file.read_code(saved::save1, saved::progress, default_code);
    s.total = file.read_count(saved::save1, saved::total, 0);
    s.daysfollowed = file.read_count(saved::save1, saved::day, 0);
}

void training_control::on_step() { look_up_row(); }

void training_control::look_up_row()
{
    // A code outside the table keeps the counts and level set at creation.
    if (auto row = ProgramTable::find_row(state().progress)) {
        state().set1 = row->set1;
        state().set2 = row->set2;
        state().set3 = row->set3;
        state().level = row->level;
    }
}

void training_control::on_tap(Point at)
{
    auto const* button = button_at(buttons, at);
    if (button && button->action == Action::StartToday) {
        // Taps come before the frame's step: a tap in the overview's first
        // frame, or one just after a first-run answer, still starts the day
        // with the row of the code in use.
        look_up_row();
        state().display = state().set1;
        state().set = 1;
        end_self();
        create<training_control_2>();
    } else if (button) {
        go_to(scenes::rm_start);
    }
    play_click();
}

void training_control::on_question_answer(const QuestionAnswer& answer)
{
    if (!m_msg || answer.id != *m_msg)
        return;
    // A cancelled question stores nothing; the next visit asks again. A record
    // read since the question was asked (the file could not be read, and now
    // can) may say it was answered long ago: its level stays.
    if (!answer.confirmed || state().firsttime != 1)
        return;
    AppState& s = state();
    s.beginningset = whole_answer(answer.value);
    auto file = save_file().open();
    file.write_number(saved::save1, saved::firsttime, 0);
    s.progress = ProgramTable::starting_code(answer.value);
    file.write_number(saved::save1, saved::progress, static_cast<double>(s.progress));
}

void training_control::on_draw(Canvas& canvas)
{
    AppState const& s = state();
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, s.title);
    canvas.text(font::heading, 320, 350, { "Progress of Level ", s.level });
    if (auto stage = ProgramTable::stage_display(s.progress)) {
        canvas.image(stage->image, 0, 320, 450);
        canvas.set_colour(colours::white);
        canvas.text(font::heading, 320, 430, stage->text);
    }
    canvas.set_colour(colours::black);
    canvas.text(font::heading, 320, 550, "Workout For Today");
    canvas.text(font::heading, 120, 600, { s.set1, "x" });
    canvas.text(font::heading, 265, 600, { s.set2, "x" });
    canvas.text(font::heading, 445, 600, { s.set3, "x" });
    canvas.image("spr_1_100", 0, 185, 630);
    canvas.image("spr_2_100", 0, 345, 630);
    canvas.image("spr_3_100", 0, 515, 630);
    canvas.buttons(buttons);
}

}

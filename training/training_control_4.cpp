#include "training/training_control_4.h"

#include "platform/platform.h"
#include "runtime/font_roles.h"
#include "state/day_record.h"
#include "state/save_keys.h"
#include "training/training_control_5.h"
#include "training/training_control_6.h"
#include "training/training_control_7.h"

namespace korvane {

namespace {

constexpr std::string_view explanation = "Just like a real personal trainer,\r\n"
                                         "the app adjusts the exercise regimen based on \r\n"
                                         "how taxing you think the workout was, \r\n"
                                         "which you just completed";

}

void training_control_4::on_create()
{
    m_con.start(*this);

    auto file = save_file().open();
    record_day(file, state(), platform().clock.now());
}

void training_control_4::on_tap(Point at)
{
    play_click();
    auto const* button = m_con.is_open() ? button_at(buttons, at) : nullptr;
    if (!button)
        return;

    // A code outside the table, which only a hand-edited file holds, is kept
    // as stored, and the day ends as an ordinary one.
    Completion completion = Completion::DayDone;
    if (auto next = feedback_rule(state().progress, button->action)) {
        auto file = save_file().open();
        file.write_number(saved::save1, saved::progress, static_cast<double>(next->code));
        completion = next->completion;
    }
    switch (completion) {
    case Completion::DayDone:
        create<training_control_5>();
        break;
    case Completion::LevelDone:
        create<training_control_6>();
        break;
    case Completion::ProgramDone:
        create<training_control_7>();
        break;
    }
    end_self();
}

void training_control_4::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, state().title);
    canvas.text(font::body, 320, 350, explanation);
    canvas.buttons(buttons, m_con.target_lock());
    canvas.leaving(Leaving::AsksSetsKept);
}

}

#include "training/training_control_4.h"

#include "app/runtime/screen_rules.h"
#include "platform/platform.h"
#include "state/day_record.h"
#include "training/program_table.h"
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
    m_con = false;
    set_alarm(0, input_lock_frames);

    auto file = save_file().open();
    record_day(file, state(), platform().clock.now());
}

void training_control_4::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void training_control_4::on_tap(Point at)
{
    play_click();
    double const y = at.y;
    if (!m_con || y <= 600 || y >= 900)
        return;
    Feedback const feedback = y < 700 ? Feedback::TooHard : y < 800 ? Feedback::JustRight : Feedback::TooEasy;

    // A code outside the table, which only a hand-edited file holds, is kept
    // as stored, and the day ends as an ordinary one.
    Completion completion = Completion::DayDone;
    if (auto next = feedback_rule(state().progress, feedback)) {
        auto file = save_file().open();
        file.write_number("save1", "Progress", static_cast<double>(next->code));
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
    canvas.image("spr_too_hard", 0, 320, 650);
    canvas.image("spr_just_right", 0, 320, 750);
    canvas.image("spr_too_easy", 0, 320, 850);
}

}

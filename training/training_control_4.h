#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"
#include "training/program_table.h"

namespace korvane {

// The feedback screen. Its creation records the training day; then it asks
// how taxing the workout was and stores the next progress code by the answer.
class training_control_4 final : public AppController {
public:
    // The answers, in the order drawn. A tap on 700 or 800 exactly answers with the band below it.
    static constexpr ActionButton<Feedback> buttons[] = {
        action_button(Feedback::TooHard, centred_button("spr_too_hard", { 600, 700 })),
        action_button(Feedback::JustRight, centred_button("spr_just_right", Band::from_top(700, 800))),
        action_button(Feedback::TooEasy, centred_button("spr_too_easy", Band::from_top(800, 900))),
    };

    std::string_view name() const override { return "training_control_4"; }

    void on_create() override;
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    InputLock m_con;
};

}

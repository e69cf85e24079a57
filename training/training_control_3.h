#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"
#include "state/app_state.h"

namespace korvane {

// The rest screen: counts the pause between two exercises down, one second
// every 30 frames, then opens the set screen of the next exercise; continue
// ends the pause early.
class training_control_3 final : public AppController {
public:
    std::string_view name() const override { return "training_control_3"; }

    // The pause for a code outside the program table: that of the first stage.
    static constexpr int fallback_rest_seconds = 60;
    // Frames between the countdown's ticks: one second.
    static constexpr int tick_frames = 30;
    // Ends the pause early.
    static constexpr Button buttons[] = { centred_button("spr_continue", { 800, 900 }) };

    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

    // The seconds of rest left, as shown.
    Whole seconds_left() const { return m_timer; }

private:
    void next_set();

    Whole m_timer { 0 };
    // Alarm 0 is the countdown's tick.
    InputLock m_con { 1 };
};

}

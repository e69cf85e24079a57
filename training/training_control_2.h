#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"

namespace korvane {

// The set screen: the count of the current exercise, a done button that
// confirms it and a guide button.
class training_control_2 final : public AppController {
public:
    enum class Action { Done, Guide };
    // In the order drawn.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::Done, centred_button("spr_done", { 800, 900 })),
        action_button(Action::Guide, centred_button("spr_tutorial", { 700, 800 })),
    };

    std::string_view name() const override { return "training_control_2"; }

    void on_create() override;
    void on_alarm(int alarm) override { m_done.on_alarm(alarm); }
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    struct Set;
    // The day's three sets in order, and the one being done, if any.
    static const Set sets[3];
    const Set* current_set();

    void confirm_set();
    template<typename Guide>
    void open_guide();

    InputLock m_done;
    // Set once this screen has moved on, so that one tap confirms one exercise only.
    bool m_checked { false };
};

}

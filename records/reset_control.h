#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"

namespace korvane {

// The reset confirmation: erase everything and start afresh, or go back to
// the main menu keeping the save file. Either way the app restarts.
class reset_control final : public AppController {
public:
    enum class Action { MainMenu, ResetEverything };
    // In the order drawn.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::MainMenu, way_back(centred_button("spr_main_menu", { 800, 900 }))),
        action_button(Action::ResetEverything, centred_button("spr_reset_everthing", { 700, 800 })),
    };

    std::string_view name() const override { return "reset_control"; }

    void on_create() override { m_con.start(*this); }
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    InputLock m_con;
};

}

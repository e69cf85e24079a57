#pragma once

#include "state/app_controller.h"

namespace korvane {

// The set screen: the count of the current exercise, a done button that
// confirms it and a guide button.
class training_control_2 final : public AppController {
public:
    std::string_view name() const override { return "training_control_2"; }

    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    void confirm_set();
    void open_guide();

    bool m_done { false };
    // Set once this screen has moved on, so that one tap confirms one exercise only.
    bool m_checked { false };
};

}

#pragma once

#include "state/app_controller.h"

namespace korvane {

// The reset confirmation: erase everything and start afresh, or go back to
// the main menu keeping the save file. Either way the app restarts.
class reset_control final : public AppController {
public:
    std::string_view name() const override { return "reset_control"; }

    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    bool m_con { false };
};

}

#pragma once

#include "state/app_controller.h"

namespace korvane {

// The main menu.
class start_control final : public AppController {
public:
    std::string_view name() const override { return "start_control"; }

    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    bool m_con { false };
};

}

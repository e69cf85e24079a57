#pragma once

#include "state/app_controller.h"

namespace korvane {

// The feedback screen. Its creation records the training day; then it asks
// how taxing the workout was and stores the next progress code by the answer.
class training_control_4 final : public AppController {
public:
    std::string_view name() const override { return "training_control_4"; }

    void on_create() override;
    void on_alarm(int alarm) override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    bool m_con { false };
};

}

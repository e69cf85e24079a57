#pragma once

#include "state/app_controller.h"

namespace korvane {

// The settings screen: difficulty and level of the progress code by hand,
// and the way to the reset confirmation. It takes taps from its first frame.
class setting_control final : public AppController {
public:
    std::string_view name() const override { return "setting_control"; }

    void on_create() override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;
};

}

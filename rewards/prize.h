#pragma once

#include "state/app_controller.h"

namespace korvane {

// The lucky draw: shows the balance and spends 1000 credit on a draw. It has
// no input lock and plays no click.
class prize final : public AppController {
public:
    std::string_view name() const override { return "prize"; }

    void on_tap(Point) override;
    void on_draw(Canvas&) override;
};

}

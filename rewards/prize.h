#pragma once

#include "runtime/button.h"
#include "runtime/font_roles.h"
#include "state/app_controller.h"

namespace korvane {

// The lucky draw: shows the balance and spends 1000 credit on a draw. It has
// no input lock and plays no click.
class prize final : public AppController {
public:
    enum class Action { Draw, GoBack };
    // Words that act as buttons, each over its band.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::Draw, text_button("Start Lucky Draw", font::heading, { 650, 750 }, 320, 700)),
        action_button(Action::GoBack, way_back(text_button("Go Back", font::heading, { 750, 850 }, 320, 800))),
    };

    std::string_view name() const override { return "prize"; }

    void on_tap(Point) override;
    void on_draw(Canvas&) override;
};

}

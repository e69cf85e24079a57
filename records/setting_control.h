#pragma once

#include "runtime/button.h"
#include "state/app_controller.h"

namespace korvane {

// The settings screen: difficulty and level of the progress code by hand,
// and the way to the reset confirmation. It takes taps from its first frame.
class setting_control final : public AppController {
public:
    enum class Action { MainMenu, ResetEverything };
    // Drawn first, in this order.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::MainMenu, way_back(centred_button("spr_main_menu", { 800, 900 }))),
        action_button(Action::ResetEverything, centred_button("spr_reset_everthing", { 700, 800 })),
    };

    // A difficulty or a level to choose, drawn with frame 0 when the code holds it and frame 1 when not.
    struct Choice {
        enum class Kind { Difficulty, Level };
        Kind kind;
        int number;
    };
    // The level buttons are 60 wide; their left edges step by 67 up to level 5 and by 66 after it.
    static constexpr ActionButton<Choice> choices[] = {
        action_button(Choice { Choice::Kind::Difficulty, 1 }, centred_button("spr_easy", { 400, 460, 60, 220 })),
        action_button(Choice { Choice::Kind::Difficulty, 2 }, centred_button("spr_normal", { 400, 460, 240, 400 })),
        action_button(Choice { Choice::Kind::Difficulty, 3 }, centred_button("spr_hard", { 400, 460, 420, 580 })),
        action_button(Choice { Choice::Kind::Level, 1 }, centred_button("spr_1", { 570, 630, 60, 120 })),
        action_button(Choice { Choice::Kind::Level, 2 }, centred_button("spr_2", { 570, 630, 127, 187 })),
        action_button(Choice { Choice::Kind::Level, 3 }, centred_button("spr_3", { 570, 630, 194, 254 })),
        action_button(Choice { Choice::Kind::Level, 4 }, centred_button("spr_4", { 570, 630, 261, 321 })),
        action_button(Choice { Choice::Kind::Level, 5 }, centred_button("spr_5", { 570, 630, 328, 388 })),
        action_button(Choice { Choice::Kind::Level, 6 }, centred_button("spr_6", { 570, 630, 394, 454 })),
        action_button(Choice { Choice::Kind::Level, 7 }, centred_button("spr_7", { 570, 630, 460, 520 })),
        action_button(Choice { Choice::Kind::Level, 8 }, centred_button("spr_8", { 570, 630, 526, 586 })),
    };

    std::string_view name() const override { return "setting_control"; }

    void on_create() override;
    void on_tap(Point) override;
    void on_draw(Canvas&) override;
};

}

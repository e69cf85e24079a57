#pragma once

#include "training/completion_screen.h"

namespace korvane {

// The level-done screen, when the feedback has moved the code into the next
// level. It names the level just completed, which `level` still holds.
class training_control_6 final : public CompletionScreen {
public:
    static constexpr ActionButton<Action> buttons[] = { full_edition_button({ 600, 700 }), wall_post_button, continue_button };

    std::string_view name() const override { return "training_control_6"; }

private:
    Buttons buttons_table() const override { return buttons; }
    void draw_message(Canvas&) override;
};

}

#pragma once

#include "training/completion_screen.h"

namespace korvane {

// The program-done screen, after too easy at the last stage of the last level.
class training_control_7 final : public CompletionScreen {
public:
    static constexpr ActionButton<Action> buttons[] = { full_edition_button({ 600, 700 }), wall_post_button, continue_button };

    std::string_view name() const override { return "training_control_7"; }

private:
    Buttons buttons_table() const override { return buttons; }
    void draw_message(Canvas&) override;
};

}

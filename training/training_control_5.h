#pragma once

#include "training/completion_screen.h"

namespace korvane {

// The day-done screen, after an ordinary training day.
class training_control_5 final : public CompletionScreen {
public:
    static constexpr ActionButton<Action> buttons[] = { full_edition_button({ 700, 800 }), continue_button };

    std::string_view name() const override { return "training_control_5"; }

private:
    Buttons buttons_table() const override { return buttons; }
    void draw_message(Canvas&) override;
};

}

#pragma once

#include "training/completion_screen.h"

namespace korvane {

// The day-done screen, after an ordinary training day.
class training_control_5 final : public CompletionScreen {
public:
    training_control_5();
    std::string_view name() const override { return "training_control_5"; }

private:
    void draw_message(Canvas&) override;
};

}

#pragma once

#include "training/completion_screen.h"

namespace korvane {

// The program-done screen, after too easy at the last stage of the last level.
class training_control_7 final : public CompletionScreen {
public:
    training_control_7();
    std::string_view name() const override { return "training_control_7"; }

private:
    void draw_message(Canvas&) override;
};

}

#pragma once

#include "training/guide_screen.h"

namespace korvane {

// The guide to the third exercise: the side plank, on each side.
class tutorial_control_3 final : public GuideScreen {
public:
    // The exercise's name, which the coach says too.
    static constexpr std::string_view title = "Side Plank";

    tutorial_control_3();
    std::string_view name() const override { return "3_tutorial_control"; }
};

}

#pragma once

#include "training/guide_screen.h"

namespace korvane {

// The guide to the first exercise: raising each arm from a forearm plank.
class tutorial_control_1 final : public GuideScreen {
public:
    // The exercise's name, which the coach says too.
    static constexpr std::string_view title = "Plank Arm Raise";

    tutorial_control_1();
    std::string_view name() const override { return "1_tutorial_control"; }
};

}

#pragma once

#include "training/guide_screen.h"

namespace korvane {

// The guide to the second exercise: lifting each leg from a forearm plank.
class tutorial_control_2 final : public GuideScreen {
public:
    // The exercise's name, which the coach says too.
    static constexpr std::string_view title = "Plank Leg Raise";

    tutorial_control_2();
    std::string_view name() const override { return "2_tutorial_control"; }
};

}

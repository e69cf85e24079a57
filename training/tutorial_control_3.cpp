#include "training/tutorial_control_3.h"

namespace korvane {

namespace {

constexpr GuideContent side_plank {
    tutorial_control_3::title,
    "Lie on your side and prop yourself up on one forearm,\r\n"
    "elbow under your shoulder, other hand on your hip.\r\n"
    "Lift your hips and knees off the floor so your body\r\n"
    "forms a straight diagonal line; brace your core.\r\n"
    "Hold for 5 to 10 seconds, then rest for 5 seconds.\r\n"
    "Do the same on the other side. One hold on each side\r\n"
    "counts as one repetition.",
    "spr_3_startingposition",
};

}

tutorial_control_3::tutorial_control_3() : GuideScreen(side_plank) { }

}

#include "training/tutorial_control_1.h"

namespace korvane {

namespace {

constexpr GuideContent plank_arm_raise {
    tutorial_control_1::title,
    "Start in a forearm plank: elbows under your shoulders,\r\n"
    "forearms flat on the floor and your weight on your toes.\r\n"
    "Keep your body in a straight line from head to heels and\r\n"
    "brace your core so that your hips neither sag nor rise.\r\n"
    "Raise one arm straight out in front of you at shoulder\r\n"
    "height and hold it there for 5 to 10 seconds, then lower\r\n"
    "it and do the same with the other arm. One raise of each\r\n"
    "arm, held in turn, counts as one repetition.",
    "spr_1_startingposition",
};

}

tutorial_control_1::tutorial_control_1() : GuideScreen(plank_arm_raise) { }

}

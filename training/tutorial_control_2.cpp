#include "training/tutorial_control_2.h"

namespace korvane {

namespace {

constexpr GuideContent plank_leg_raise {
    tutorial_control_2::title,
    "Start in a forearm plank on your toes, elbows under your\r\n"
    "shoulders, body in a straight line from head to heels.\r\n"
    "Brace your core and keep your hips level throughout.\r\n"
    "Lift one foot off the floor with the leg kept straight\r\n"
    "and hold it for 5 to 10 seconds, then lower it and lift\r\n"
    "the other leg for the same time. One lift of each leg,\r\n"
    "held, counts as one repetition.",
    "spr_2_startingposition",
};

}

tutorial_control_2::tutorial_control_2() : GuideScreen(plank_leg_raise) { }

}

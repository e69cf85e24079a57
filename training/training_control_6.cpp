#include "training/training_control_6.h"

#include "runtime/font_roles.h"
#include "state/app_state.h"

namespace korvane {

void training_control_6::draw_message(Canvas& canvas)
{
    canvas.text(font::body, 320, 320,
        { "Congratulations! You've already completed Level ", state().level,
            " ! \r\n"
            "To reward your hardwork, 1000 credit is given \r\n"
            "and now you can take part in our lucky draw.\r\n"
            "To SPEED UP your progress, download our FULL version." });
}

}

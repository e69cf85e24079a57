#include "training/training_control_5.h"

#include "runtime/font_roles.h"

namespace korvane {

namespace {

constexpr std::string_view message = "You're done for today!\r\n"
                                     "To reward your hardwork, 1000 credit is\r\n"
                                     "given and now you can take part in our\r\n"
                                     "lucky draw.\r\n"
                                     "\r\n"
                                     "To SPEED UP your progress, download our FULL version.";

}

void training_control_5::draw_message(Canvas& canvas) { canvas.text(font::body, 320, 350, message); }

}

#include "training/training_control_7.h"

#include "runtime/font_roles.h"

namespace korvane {

namespace {

constexpr std::string_view message = "You have justed completed our 8 level program.\r\n"
                                     "To reward your hardwork, 1000 credit is\r\n"
                                     "given and now you can take part in our lucky draw.\r\n"
                                     "To continue training, download our FULL version.";

}

void training_control_7::draw_message(Canvas& canvas) { canvas.text(font::body, 320, 350, message); }

}

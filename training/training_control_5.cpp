#include "training/training_control_5.h"

#include "app/runtime/screen_rules.h"

namespace korvane {

namespace {

constexpr CompletionLayout day_done_layout { 700, 800, CompletionLayout::WallPost::Absent };

constexpr std::string_view message = "You're done for today!\r\n"
                                     "To reward your hardwork, 1000 credit is\r\n"
                                     "given and now you can take part in our\r\n"
                                     "lucky draw.\r\n"
                                     "\r\n"
                                     "To SPEED UP your progress, download our FULL version.";

}

training_control_5::training_control_5() : CompletionScreen(day_done_layout) { }

void training_control_5::draw_message(Canvas& canvas) { canvas.text(font::body, 320, 350, message); }

}

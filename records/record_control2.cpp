#include "records/record_control2.h"

#include "runtime/screen_rules.h"
#include "records/record_control.h"
#include "records/record_control3.h"

namespace korvane {

void record_control2::turn(Turn turn)
{
    if (turn == Turn::Next)
        turn_to<record_control3>();
    else
        turn_to<record_control>();
}

void record_control2::draw_page(Canvas& canvas) { draw_older_days_labels(canvas); }

}

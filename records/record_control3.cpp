#include "records/record_control3.h"

#include "runtime/screen_rules.h"
#include "records/record_control2.h"
#include "records/record_control4.h"

namespace korvane {

void record_control3::turn(Turn turn)
{
    if (turn == Turn::Next)
        turn_to<record_control4>();
    else
        turn_to<record_control2>();
}

void record_control3::draw_page(Canvas& canvas) { draw_older_days_labels(canvas); }

}

#include "records/record_control2.h"

#include "app/runtime/screen_rules.h"
#include "records/record_control.h"
#include "records/record_control3.h"

namespace korvane {

void record_control2::tap_page(Point at)
{
    if (!within(at.y, 645, 699))
        return;
    if (at.x > 370)
        turn_to<record_control3>();
    else if (at.x < 370)
        turn_to<record_control>();
}

void record_control2::draw_page(Canvas& canvas) { draw_older_days_labels(canvas, true); }

}

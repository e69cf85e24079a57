#include "records/record_control4.h"

#include "app/runtime/screen_rules.h"
#include "records/record_control3.h"

namespace korvane {

// The last page has no Next, and its Previous band stops short at 675.
void record_control4::tap_page(Point at)
{
    if (within(at.y, 645, 675) && at.x < 370)
        turn_to<record_control3>();
}

void record_control4::draw_page(Canvas& canvas) { draw_older_days_labels(canvas, false); }

}

#include "records/record_control4.h"

#include "runtime/screen_rules.h"
#include "records/record_control3.h"

namespace korvane {

void record_control4::turn(Turn) { turn_to<record_control3>(); }

void record_control4::draw_page(Canvas& canvas) { draw_older_days_labels(canvas); }

}

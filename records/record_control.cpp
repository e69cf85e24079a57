#include "records/record_control.h"

#include "records/older_days_page.h"
#include "runtime/font_roles.h"
#include "state/datetime.h"
#include "state/save_file.h"
#include "state/save_keys.h"

namespace korvane {

void record_control::on_create()
{
    RecordPage::on_create();
    auto file = save_file().open();
    state().total = file.read_count(saved::save1, saved::total, 0);
    state().daysfollowed = file.read_count(saved::save1, saved::day, 0);
}

void record_control::turn(Turn) { turn_to<record_control2>(); }

void record_control::draw_page(Canvas& canvas)
{
    canvas.text(font::body, 230, 330, "Total Number of Reps Done");
    canvas.text(font::body, 510, 330, { state().total });
    canvas.text(font::body, 230, 360, "Total Number of Training Days");
    canvas.text(font::body, 510, 360, { state().daysfollowed });
    canvas.text(font::body, 230, 390, "Next Training Day");
    canvas.text(font::body, 510, 390, date_text(state().nextworkout));
    canvas.text(font::body, 230, 450, "Last 35 Training Days");
    canvas.text(font::body, 510, 450, "Reps Done");
}

}

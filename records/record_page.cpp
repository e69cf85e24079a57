#include "records/record_page.h"

#include "app/runtime/screen_rules.h"
#include "services/Facebook_Init_record.h"
#include "state/save_file.h"
#include "state/scenes.h"

namespace korvane {

void RecordPage::on_create()
{
    m_con = false;
    set_alarm(0, input_lock_frames);
}

void RecordPage::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void RecordPage::on_tap(Point at)
{
    play_click();
    if (!m_con)
        return;
    if (within(at.y, 800, 900))
        go_to(scenes::rm_start);
    else if (within(at.y, 700, 800))
        create<Facebook_Init_record>();
    else
        tap_page(at);
}

void RecordPage::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, "Record");
    draw_page(canvas);
    draw_rows(canvas);
    canvas.image("spr_fb", 0, 320, 750);
    canvas.image("spr_continue", 0, 320, 850);
}

void RecordPage::draw_rows(Canvas& canvas)
{
    Whole const days = state().daysfollowed;
    auto file = save_file().open();
    for (int row = 0; row < m_rows.count; ++row) {
        // Below index 0 there are no entries, and the rows further down are older
        // still. Testing before subtracting keeps a hand-edited count from overflowing.
        if (days < m_rows.newest + row)
            break;
        Whole const index = days - m_rows.newest - row;
        double const y = m_rows.top_y + 30 * row;
        if (auto const date = file.read_text("Date", index, "None"); date != "None")
            canvas.text(font::body, 230, y, date);
        if (Whole const reps = file.read_whole("Dailytotal", index, 0); reps > 0)
            canvas.text(font::body, 510, y, { reps });
    }
}

void RecordPage::draw_older_days_labels(Canvas& canvas, bool with_next)
{
    canvas.text(font::body, 230, 330, "Last 35 Training Days");
    canvas.text(font::body, 510, 330, "Reps Done");
    canvas.text(font::body, 230, 660, "<<< Previous");
    if (with_next)
        canvas.text(font::body, 510, 660, "Next >>>");
}

}

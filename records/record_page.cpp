#include "records/record_page.h"

#include "runtime/font_roles.h"
#include "services/Facebook_Init_record.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "state/scenes.h"

namespace korvane {

void RecordPage::on_tap(Point at)
{
    play_click();
    if (!m_con.is_open())
        return;
    auto const* button = button_at(buttons, at);
    if (!button) {
        if (auto const* page_turn = button_at(turns(), at))
            turn(page_turn->action);
    } else if (button->action == Action::Continue)
        go_to(scenes::rm_start);
    else
        create<Facebook_Init_record>();
}

void RecordPage::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, "Record");
    draw_page(canvas);
    canvas.buttons(turns(), m_con.target_lock());
    draw_rows(canvas);
    canvas.buttons(buttons, m_con.target_lock());
}

void RecordPage::draw_rows(Canvas& canvas)
{
    Whole const days = state().daysfollowed;
    auto const file = save_file().open();
    for (int row = 0; row < m_rows.count; ++row) {
        // Below index 0 there are no entries, and the rows further down are older
        // still. Testing before subtracting keeps a hand-edited count from overflowing.
        if (days < m_rows.newest + row)
            break;
        Whole const index = days - m_rows.newest - row;
        double const y = m_rows.top_y + 30 * row;
        if (auto const date = file.read_text(saved::date, index, "None"); date != "None")
            canvas.text(font::body, 230, y, date);
        if (Whole const reps = file.read_whole(saved::dailytotal, index, 0); reps > 0)
            canvas.text(font::body, 510, y, { reps });
    }
}

}

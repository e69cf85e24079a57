#include "records/reset_control.h"

#include "app/runtime/screen_rules.h"
#include "platform/platform.h"
#include "state/datetime.h"
#include "state/save_file.h"

namespace korvane {

void reset_control::on_create()
{
    m_con = false;
    set_alarm(0, input_lock_frames);
}

void reset_control::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void reset_control::on_tap(Point at)
{
    if (m_con) {
        if (within(at.y, 700, 800)) {
            // Every screen reads what it needs again after the restart, and
            // finds the defaults of a first start.
            save_file().erase();
            state().nextworkout = to_datetime(platform().clock.now());
            restart();
        } else if (within(at.y, 800, 900)) {
            restart();
        }
    }
    play_click();
}

void reset_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 230, state().title);
    canvas.image("spr_main_menu", 0, 320, 850);
    canvas.image("spr_reset_everthing", 0, 320, 750);
    canvas.text(font::heading, 320, 380, "Are You Sure \r\nYou Want To Reset Everything?");
}

}

#include "records/reset_control.h"

#include "platform/platform.h"
#include "runtime/font_roles.h"
#include "state/datetime.h"
#include "state/save_file.h"

namespace korvane {

void reset_control::on_tap(Point at)
{
    if (auto const* button = m_con.is_open() ? button_at(buttons, at) : nullptr) {
        if (button->action == Action::ResetEverything) {
            // Every screen reads what it needs again after the restart, and
            // finds the defaults of a first start.
            save_file().erase();
            state().nextworkout = to_datetime(platform().clock.now());
        }
        restart();
    }
    play_click();
}

void reset_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 230, state().title);
    canvas.buttons(buttons, m_con.target_lock());
    canvas.text(font::heading, 320, 380, "Are You Sure \r\nYou Want To Reset Everything?");
}

}

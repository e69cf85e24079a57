#include "training/guide_screen.h"

#include "runtime/font_roles.h"
#include "training/training_control_2.h"

namespace korvane {

void GuideScreen::on_tap(Point at)
{
    if (m_con.is_open() && button_at(buttons, at)) {
        create<training_control_2>();
        end_self();
    }
    play_click();
}

void GuideScreen::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 130, m_content.title);
    canvas.text(font::guide, 320, 230, m_content.text);
    canvas.image(m_content.picture, 0, 320, 700);
    canvas.buttons(buttons, m_con.target_lock());
}

}

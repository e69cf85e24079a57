#include "training/guide_screen.h"

#include "app/runtime/screen_rules.h"
#include "training/training_control_2.h"

namespace korvane {

void GuideScreen::on_create()
{
    m_con = false;
    set_alarm(0, input_lock_frames);
}

void GuideScreen::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void GuideScreen::on_tap(Point at)
{
    if (m_con && within(at.y, 800, 900)) {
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
    canvas.image("spr_done", 0, 320, 850);
}

}

#include "app/start_control.h"

#include "app/runtime/screen_rules.h"
#include "platform/platform.h"
#include "state/config.h"
#include "state/save_file.h"
#include "state/scenes.h"

namespace korvane {

void start_control::on_create()
{
    m_con = false;
    set_alarm(0, input_lock_frames);
    platform().system.keep_awake();
    state().title = config::title;
    auto file = save_file().open();
    state().nextworkout = file.read_number("save1", "Nextworkout", to_datetime(platform().clock.now()));
}

void start_control::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void start_control::on_tap(Point at)
{
    if (m_con) {
        double const y = at.y;
        if (within(y, 450, 525)) {
            go_to(scenes::rm_training);
        } else if (within(y, 525, 600)) {
            go_to(scenes::rm_prize);
        } else if (within(y, 600, 675)) {
            platform().system.open_link(config::full_edition_link);
        } else if (within(y, 675, 745)) {
            go_to(scenes::rm_record);
        } else if (within(y, 815, 900)) {
            bool const ios = platform().system.operating_system() == OperatingSystem::iOS;
            platform().system.open_link(ios ? config::more_apps_link_ios : config::more_apps_link_other);
        } else if (within(y, 745, 815)) {
            go_to(scenes::rm_setting);
        }
    }
    play_click();
}

void start_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 130, state().title);
    canvas.image("spr_icon", animated_frame, 320, 350);
    canvas.image("spr_training", 0, 320, 500);
    canvas.image("spr_luckydraw", 0, 320, 570);
    canvas.image("spr_fullversion", 0, 320, 640);
    canvas.image("spr_record", 0, 320, 710);
    canvas.image("spr_setting", 0, 320, 780);
    canvas.image("spr_moreapps", 0, 320, 850);
}

}

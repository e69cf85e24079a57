/*
 * Runs the main menu: creation starts the input lock and loads the next training day, and a tap
 * becomes a scene change or an opened link. Drawing and tapping share one button table, so a
 * button acts on the same band in both. The title and the training day live in the app's shared
 * state.
 */
#include "app/start_control.h"

#include "platform/platform.h"
#include "runtime/font_roles.h"
#include "state/config.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "state/scenes.h"

namespace korvane {

void start_control::on_create()
{
    m_con.start(*this);
    platform().system.keep_awake();
    state().title = config::title;
    auto file = save_file().open();
    read_stored(file, state(), to_datetime(platform().clock.now()));
}

// Static because App also calls it, without a menu at hand, whenever the file was read anew.
void start_control::read_stored(const SaveFile::Access& file, AppState& s, Datetime now)
{
    s.nextworkout = file.read_number(saved::save1, saved::nextworkout, now);
}

void start_control::on_tap(Point at)
{
    if (m_con.is_open()) {
        if (auto const* button = button_at(buttons, at))
            act(button->action);
    }
    // Outside the lock's check, so a tap clicks even while the lock holds or where no button lies.
    play_click();
}

void start_control::act(Action action)
{
    switch (action) {
    case Action::Training:
        go_to(scenes::rm_training);
        break;
    case Action::LuckyDraw:
        go_to(scenes::rm_prize);
        break;
    case Action::FullEdition:
        platform().system.open_link(config::full_edition_link);
        break;
    case Action::Record:
        go_to(scenes::rm_record);
        break;
    case Action::Settings:
        go_to(scenes::rm_setting);
        break;
    case Action::MoreApps: {
        bool const ios = platform().system.operating_system() == OperatingSystem::iOS;
        platform().system.open_link(ios ? config::more_apps_link_ios : config::more_apps_link_other);
        break;
    }
    }
}

void start_control::on_draw(Canvas& canvas)
{
    canvas.text(font::title, 320, 130, state().title);
    canvas.image("spr_icon", animated_frame, 320, 350);
    canvas.buttons(buttons, m_con.target_lock());
    canvas.leaving(Leaving::LeavesApp);
}

}

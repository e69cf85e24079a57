#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"
#include "state/save_file.h"

namespace korvane {

// The main menu.
class start_control final : public AppController {
public:
    enum class Action { Training, LuckyDraw, FullEdition, Record, Settings, MoreApps };

    // In the order drawn. The images stand 70 apart; the bands are not derived from them.
    static constexpr ActionButton<Action> buttons[] = {
        action_button(Action::Training, { "spr_training", { 450, 525 }, 320, 500 }),
        action_button(Action::LuckyDraw, { "spr_luckydraw", { 525, 600 }, 320, 570 }),
        action_button(Action::FullEdition, { "spr_fullversion", { 600, 675 }, 320, 640 }),
        action_button(Action::Record, { "spr_record", { 675, 745 }, 320, 710 }),
        action_button(Action::Settings, { "spr_setting", { 745, 815 }, 320, 780 }),
        action_button(Action::MoreApps, { "spr_moreapps", { 815, 900 }, 320, 850 }),
    };

    std::string_view name() const override { return "start_control"; }

    void on_create() override;
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    // What it keeps in memory from the file: the next training day, `now` when none is stored.
    static void read_stored(const SaveFile::Access&, AppState&, Datetime now);
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

private:
    void act(Action);

    InputLock m_con;
};

}

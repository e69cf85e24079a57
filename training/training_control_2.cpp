#include "training/training_control_2.h"

#include "runtime/screen_rules.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "training/training_control_3.h"
#include "training/training_control_4.h"
#include "training/tutorial_control_1.h"
#include "training/tutorial_control_2.h"
#include "training/tutorial_control_3.h"

namespace korvane {

namespace {

// "Total" is read again at every confirmed set, so the stored total never
// depends on what memory held before.
void add_to_total(SaveFile& save_file, AppState& s, Whole count)
{
    auto file = save_file.open();
    s.total = file.read_count(saved::save1, saved::total, 0);
    file.write_number(saved::save1, saved::total, static_cast<double>(s.total + count));
}

}

void training_control_2::on_create()
{
    m_done.start(*this);
    m_checked = false;
    state().dailytotal = state().set1 + state().set2 + state().set3;
}

void training_control_2::on_tap(Point at)
{
    if (auto const* button = m_done.is_open() ? button_at(buttons, at) : nullptr) {
        if (button->action == Action::Done)
            confirm_set();
        else
            open_guide();
    }
    play_click();
}

void training_control_2::confirm_set()
{
    AppState& s = state();
    if (s.set == 1 && !m_checked) {
        s.display = s.set2;
        s.set = 2;
        m_checked = true;
        create<training_control_3>();
        add_to_total(save_file(), s, s.set1);
    }
    if (s.set == 2 && !m_checked) {
        s.display = s.set3;
        s.set = 3;
        m_checked = true;
        create<training_control_3>();
        add_to_total(save_file(), s, s.set2);
    }
    if (s.set == 3 && !m_checked) {
        m_checked = true;
        // The feedback screen records the day as it is created.
        create<training_control_4>();
        add_to_total(save_file(), s, s.set3);
    }
    end_self();
}

void training_control_2::open_guide()
{
    switch (state().set) {
    case 1:
        create<tutorial_control_1>();
        break;
    case 2:
        create<tutorial_control_2>();
        break;
    case 3:
        create<tutorial_control_3>();
        break;
    default:
        return;
    }
    end_self();
}

void training_control_2::on_draw(Canvas& canvas)
{
    canvas.text(font::heading, 320, 285, "Please Complete");
    canvas.text(font::big_number, 320, 400, { state().display });
    switch (state().set) {
    case 1:
        canvas.image("spr_1_200", 0, 320, 580);
        break;
    case 2:
        canvas.image("spr_2_200", 0, 320, 580);
        break;
    case 3:
        canvas.image("spr_3_200", 0, 320, 580);
        break;
    default:
        break;
    }
    canvas.buttons(buttons, m_done.target_lock());
    if (state().set > 1)
        canvas.leaving(Leaving::AsksSetsKept);
}

}

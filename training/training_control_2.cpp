#include "training/training_control_2.h"

#include "runtime/font_roles.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "training/training_control_3.h"
#include "training/training_control_4.h"
#include "training/tutorial_control_1.h"
#include "training/tutorial_control_2.h"
#include "training/tutorial_control_3.h"

#include <iterator>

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

// One of the day's sets: its count, the picture of its number and its exercise's guide.
struct training_control_2::Set {
    Whole AppState::*count;
    ImageName number;
    void (training_control_2::*open_guide)();
};

const training_control_2::Set training_control_2::sets[] = {
    { &AppState::set1, "spr_1_200", &training_control_2::open_guide<tutorial_control_1> },
    { &AppState::set2, "spr_2_200", &training_control_2::open_guide<tutorial_control_2> },
    { &AppState::set3, "spr_3_200", &training_control_2::open_guide<tutorial_control_3> },
};

const training_control_2::Set* training_control_2::current_set()
{
    Whole const number = state().set;
    return number >= 1 && number <= std::ssize(sets) ? &sets[number - 1] : nullptr;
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
        else if (auto const* set = current_set())
            (this->*set->open_guide)();
    }
    play_click();
}

void training_control_2::confirm_set()
{
    AppState& s = state();
    if (auto const* set = current_set(); set && !m_checked) {
        m_checked = true;
        if (auto const* next = set + 1; next != std::end(sets)) {
            s.display = s.*next->count;
            s.set = next - sets + 1;
            create<training_control_3>();
        } else {
            // The feedback screen records the day as it is created.
            create<training_control_4>();
        }
        add_to_total(save_file(), s, s.*set->count);
    }
    end_self();
}

template<typename Guide>
void training_control_2::open_guide()
{
    create<Guide>();
    end_self();
}

void training_control_2::on_draw(Canvas& canvas)
{
    canvas.text(font::heading, 320, 285, "Please Complete");
    canvas.text(font::big_number, 320, 400, { state().display });
    if (auto const* set = current_set())
        canvas.image(set->number, 0, 320, 580);
    canvas.buttons(buttons, m_done.target_lock());
    if (state().set > 1)
        canvas.leaving(Leaving::AsksSetsKept);
}

}

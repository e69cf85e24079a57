#include "training/training_control_3.h"

#include "runtime/font_roles.h"
#include "training/program_table.h"
#include "training/training_control_2.h"

#include <algorithm>

namespace korvane {

namespace {


}

void training_control_3::on_create()
{
    m_timer = ProgramTable::rest_seconds(state().progress).value_or(fallback_rest_seconds);
    set_alarm(0, tick_frames);
    m_con.start(*this);
}

void training_control_3::on_alarm(int alarm)
{
    if (alarm == 1) {
        m_con.on_alarm(alarm);
        return;
    }
    --m_timer;
    // The set screen takes over in the frame the count reaches 0, so 0 is never shown.
    if (m_timer <= 0) {
        next_set();
        return;
    }
    set_alarm(0, tick_frames);
}

void training_control_3::on_tap(Point at)
{
    if (m_con.is_open() && button_at(buttons, at))
        next_set();
    play_click();
}

void training_control_3::next_set()
{
    end_self();
    create<training_control_2>();
}

void training_control_3::on_draw(Canvas& canvas)
{
    canvas.text(font::heading, 320, 385, "Now Rest For");
    canvas.text(font::big_number, 320, 480, { m_timer });
    canvas.text(font::heading, 320, 630, "Seconds");
    canvas.buttons(buttons, m_con.target_lock());
    canvas.leaving(Leaving::AsksSetsKept);
    // The set screen takes over at the tick that brings the count to 0.
    canvas.countdown(frames_to_alarm(0) + static_cast<std::uint64_t>(std::max<Whole>(m_timer - 1, 0)) * tick_frames);
}

}

#include "training/completion_screen.h"

#include "app/runtime/screen_rules.h"
#include "platform/platform.h"
#include "rewards/credit.h"
#include "services/Facebook_Init.h"
#include "state/config.h"
#include "state/save_file.h"
#include "state/scenes.h"

namespace korvane {

namespace {

constexpr double wall_post_low = 700;
constexpr double wall_post_high = 800;
constexpr double continue_low = 800;
constexpr double continue_high = 900;

double middle(double low, double high) { return (low + high) / 2; }

}

void CompletionScreen::on_create()
{
    m_con = false;
    set_alarm(0, input_lock_frames);
    // The balance in memory was loaded at app start; it is written back at once.
    state().credit = credit_after_award(state().credit);
    auto file = save_file().open();
    file.write_number("save1", "Credit", static_cast<double>(state().credit));
}

void CompletionScreen::on_alarm(int alarm)
{
    if (alarm == 0)
        m_con = true;
}

void CompletionScreen::on_tap(Point at)
{
    play_click();
    if (!m_con)
        return;
    double const y = at.y;
    if (within(y, m_layout.full_edition_low, m_layout.full_edition_high))
        platform().system.open_link(config::full_edition_link);
    else if (m_layout.wall_post == CompletionLayout::WallPost::Offered && within(y, wall_post_low, wall_post_high))
        create<Facebook_Init>();
    else if (within(y, continue_low, continue_high))
        go_to(scenes::rm_record);
}

void CompletionScreen::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, state().title);
    draw_message(canvas);
    canvas.image("spr_fullversion", 0, 320, middle(m_layout.full_edition_low, m_layout.full_edition_high));
    if (m_layout.wall_post == CompletionLayout::WallPost::Offered)
        canvas.image("spr_fb", 0, 320, middle(wall_post_low, wall_post_high));
    canvas.image("spr_continue", 0, 320, middle(continue_low, continue_high));
}

}

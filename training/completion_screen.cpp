#include "training/completion_screen.h"

#include "platform/platform.h"
#include "rewards/credit.h"
#include "runtime/font_roles.h"
#include "services/Facebook_Init.h"
#include "state/config.h"
#include "state/scenes.h"

namespace korvane {

void CompletionScreen::on_create()
{
    m_con.start(*this);
    // The balance in memory was loaded at app start.
    store_credit(state(), save_file(), credit_after_award(state().credit));
}

void CompletionScreen::on_tap(Point at)
{
    play_click();
    if (!m_con.is_open())
        return;
    auto const* button = button_at(buttons_table(), at);
    if (!button)
        return;
    switch (button->action) {
    case Action::FullEdition:
        platform().system.open_link(config::full_edition_link);
        break;
    case Action::WallPost:
        create<Facebook_Init>();
        break;
    case Action::Continue:
        go_to(scenes::rm_record);
        break;
    }
}

void CompletionScreen::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::title, 320, 230, state().title);
    draw_message(canvas);
    canvas.buttons(buttons_table(), m_con.target_lock());
}

}

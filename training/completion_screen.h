#pragma once

#include "runtime/button.h"
#include "runtime/input_lock.h"
#include "state/app_controller.h"

#include <span>

namespace korvane {

// A screen that ends a training day: it awards 1000 credit as it is created
// and offers the full edition, a wall post on some screens, and continue to
// the record pages.
class CompletionScreen : public AppController {
public:
    enum class Action { FullEdition, WallPost, Continue };
    using Buttons = std::span<const ActionButton<Action>>;

    void on_create() override;
    void on_alarm(int alarm) override { m_con.on_alarm(alarm); }
    void on_tap(Point) override;
    void on_draw(Canvas&) override;

protected:
    // The buttons the screens share; the full edition's band differs between them.
    static constexpr ActionButton<Action> full_edition_button(Band band)
    {
        return action_button(Action::FullEdition, centred_button("spr_fullversion", band));
    }
    static constexpr ActionButton<Action> wall_post_button { centred_button("spr_fb", { 700, 800 }), Action::WallPost };
    static constexpr ActionButton<Action> continue_button { centred_button("spr_continue", { 800, 900 }), Action::Continue };

    // The screen's buttons, in the order drawn: a table of the screen's own, which outlives it.
    virtual Buttons buttons_table() const = 0;
    // The screen's own message, in the body font.
    virtual void draw_message(Canvas&) = 0;

private:
    InputLock m_con;
};

}

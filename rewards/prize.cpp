#include "rewards/prize.h"

#include "platform/platform.h"
#include "rewards/credit.h"
#include "rewards/prize2.h"
#include "runtime/font_roles.h"
#include "state/scenes.h"

namespace korvane {

namespace {

constexpr std::string_view notice = "We Give Away Free Prize To Reward Your Hardwork. \r\n"
                                    "Our Free Prize Includes: Games, Utility, Voucher etc. \r\n"
                                    "You can use 1000 credit to participate in our lucky draw \r\n"
                                    "to get your prize. You can gain credit by \r\n"
                                    "finish your workout today!";

constexpr std::string_view not_enough = "You Don't Have Enough Credit. Workout Today To Gain Credit";

}

void prize::on_tap(Point at)
{
    auto const* button = button_at(buttons, at);
    if (!button)
        return;
    if (button->action == Action::GoBack) {
        go_to(scenes::rm_start);
    } else {
        if (state().credit < draw_price) {
            platform().dialogs.show_message(MessageKind::Modal, not_enough);
            return;
        }
        // Paid and stored before anything is revealed: leaving during the reveal does not refund it.
        store_credit(state(), save_file(), state().credit - draw_price);
        create<prize2>();
        end_self();
    }
}

void prize::on_draw(Canvas& canvas)
{
    canvas.set_colour(colours::black);
    canvas.text(font::body, 320, 150, notice);
    canvas.set_colour(colours::red);
    canvas.text(font::title, 320, 500, { "You Got ", state().credit, " Credit" });
    // Violet stays current after this screen: the reveal and the next screens draw in it.
    canvas.set_colour(colours::violet);
    canvas.buttons(buttons);
}

}

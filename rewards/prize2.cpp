#include "rewards/prize2.h"

#include "platform/platform.h"
#include "rewards/prize.h"
#include "runtime/font_roles.h"
#include "state/config.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr int prize_count = 9;

// spr_draw holds the nine prize pictures on its even frames, 0 to 16.
int prize_frame(int prize) { return 2 * (prize - 1); }

}

void prize2::on_tap(Point at)
{
    if (!(m_prize ? reveal_button : pick_button).band.contains(at))
        return;
    if (!m_prize) {
        auto const pick = std::min<std::size_t>(platform().random.pick(prize_count), prize_count - 1);
        m_prize = static_cast<int>(pick) + 1;
        return;
    }
    platform().system.open_link(config::offers_link);
    create<prize>();
    end_self();
}

void prize2::on_draw(Canvas& canvas)
{
    if (m_prize) {
        canvas.image("spr_draw", prize_frame(*m_prize), 320, 480);
        canvas.button(reveal_button);
    } else {
        canvas.image("spr_draw", animated_frame, 320, 480);
        canvas.button(pick_button);
    }
}

}

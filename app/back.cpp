/*
 * Works out what Back does from a drawn frame and returns it as a value, carrying out nothing
 * itself. A target marked as the way back wins, then unstored changes are looked at. The frame's
 * own leaving rule counts only when neither applies.
 */
#include "app/back.h"

#include <algorithm>
#include <cmath>

namespace korvane {

Point centre_of(const DrawTarget& target)
{
    Band const& band = target.band;
    // An unbounded side is infinite and the middle of -inf and +inf is NaN, so each axis falls
    // back to the drawn position by itself.
    double const x = std::isfinite(band.left) && std::isfinite(band.right) ? (band.left + band.right) / 2 : target.x;
    double const y = std::isfinite(band.top) && std::isfinite(band.bottom) ? (band.top + band.bottom) / 2 : target.y;
    return { x, y };
}

BackAction back_action(const DrawList& frame, bool changes_unstored)
{
    auto const targets = frame.targets();
    auto const way_back = std::find_if(targets.begin(), targets.end(), [](auto const& t) { return t.role == TargetRole::WayBack; });
    if (way_back != targets.end())
        return { .kind = BackAction::Kind::Press, .at = centre_of(*way_back) };
    if (changes_unstored)
        return { .kind = BackAction::Kind::Ask, .question = leave_question::unsaved, .unsaved = true };
    switch (frame.leaving()) {
    case Leaving::LeavesApp:
        return { .kind = BackAction::Kind::LeaveApp };
    case Leaving::AsksSetsKept:
        return { .kind = BackAction::Kind::Ask, .question = leave_question::sets_kept };
    case Leaving::Asks:
        break;
    }
    return { .kind = BackAction::Kind::Ask, .question = leave_question::plain };
}

}

#pragma once

#include "runtime/draw_list.h"
#include "runtime/events.h"

#include <string_view>

namespace korvane {

// What Back does, screen by screen: the system's Back on the page, Escape on
// the desktop window and the driver's `back`. A screen's way back is a
// target of its frame (a button marked `way_back`), pressed as a tap on its
// centre, with everything a tap does there: the click where the screen clicks,
// and only the click while its input lock holds. Open dialogs and the
// first-run question are the platform's: Back answers them as their own
// dismiss does.
//
// | screen                                 | Back on the page              | Escape on the desktop |
// | -------------------------------------- | ----------------------------- | --------------------- |
// | main menu                              | leaves the app                | nothing               |
// | workout overview, Settings, lucky draw | presses its way back          | same                  |
// | record pages 1 to 4                    | presses Continue              | same                  |
// | a guide                                | presses its done              | same                  |
// | reset confirmation                     | presses the answer that keeps | same                  |
// | set, rest and feedback screens         | the Leave card                | nothing               |
// | completion screens, prize reveal       | the Leave card                | nothing               |
//
// While changes wait for storage, leaving asks on every screen, the main menu
// included, and the card offers the save file's download.
struct BackAction {
    enum class Kind { Press, LeaveApp, Ask };
    Kind kind { Kind::Ask };
    Point at {}; // Press: where the way back is tapped
    std::string_view question {}; // Ask: the Leave card's words
    bool unsaved { false }; // Ask: the card offers the changes' download beside Stay and Leave

    bool operator==(const BackAction&) const = default;
};

BackAction back_action(const DrawList&, bool changes_unstored);

// A target's centre, on the canvas: the middle of its band, or the x it is
// drawn at where the band has no x range.
Point centre_of(const DrawTarget&);

namespace leave_question {
inline constexpr std::string_view plain = "Leave Korvane?";
inline constexpr std::string_view sets_kept
    = "Leave Korvane? The sets you have finished are kept. Today's workout starts again from the first exercise.";
inline constexpr std::string_view unsaved = "Leave Korvane? Some changes are not saved yet.";
}

}

#pragma once

#include "platform/cues.h"
#include "runtime/runtime.h"
#include "state/app_state.h"

#include <cstdint>
#include <optional>

namespace korvane {

// Decides the coach's cues from what the training screens show: after each
// frame it compares the screen with the frame before and sends the cue of
// this frame, if any. It changes nothing of the screens.
class Coach {
public:
    void after_frame(const Runtime&, const AppState&, Cues&);

    // Frames from the current frame to the next one already known to carry a
    // cue (a rest's count-in or its end), if any: a loop that sleeps while
    // nothing changes wakes for it. The rest's ticks are alarms too.
    std::optional<std::uint64_t> frames_to_next_cue(const Runtime&) const;

private:
    enum class Screen { Other, Overview, Set, Rest, Guide, Feedback };
    static Screen screen_of(const Runtime&);

    Screen m_last { Screen::Other };
    // The rest's seconds as last seen, and the frame they were set in.
    Whole m_rest_seconds { 0 };
    std::uint64_t m_rest_since { 0 };
};

}

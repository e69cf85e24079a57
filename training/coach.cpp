/*
 * Turns screen changes into the coach's cues: after each frame the training screen found in the
 * runtime is compared with the one remembered from the frame before, and the pair picks a cue or
 * none. During a rest the remembered seconds count too, both for the spoken count-in and for
 * telling a sleeping loop when to wake. Both rest on after_frame having run, since it alone
 * updates that memory.
 */
#include "training/coach.h"

#include "training/cue_phrases.h"
#include "training/training_control_3.h"

namespace korvane {

namespace {

// The count-in: the last seconds of a rest that runs out by itself.
constexpr Whole count_in_from = 3;

const training_control_3* rest_screen(const Runtime& runtime)
{
    return dynamic_cast<const training_control_3*>(runtime.find("training_control_3"));
}

int as_int(Whole value) { return static_cast<int>(value); }

}

Coach::Screen Coach::screen_of(const Runtime& runtime)
{
    struct Named {
        std::string_view name;
        Screen screen;
    };
    static constexpr Named screens[] = {
        { "training_control", Screen::Overview },
        { "training_control_2", Screen::Set },
        { "training_control_3", Screen::Rest },
        { "1_tutorial_control", Screen::Guide },
        { "2_tutorial_control", Screen::Guide },
        { "3_tutorial_control", Screen::Guide },
        { "training_control_4", Screen::Feedback },
    };
    // The first name in table order that the runtime finds decides the screen.
    for (auto const& named : screens) {
        if (runtime.find(named.name))
            return named.screen;
    }
    return Screen::Other;
}

void Coach::after_frame(const Runtime& runtime, const AppState& s, Cues& cues)
{
    Screen const now = screen_of(runtime);
    auto const* rest = now == Screen::Rest ? rest_screen(runtime) : nullptr;
    Whole const seconds = rest ? rest->seconds_left() : 0;
    std::optional<Cue> cue;
    if (now != m_last) {
        // A set screen after a guide is the same set again: nothing is said.
        if (now == Screen::Set && m_last == Screen::Overview)
            cue = make_cue(CueKind::FirstSet, exercise_name(s.set), as_int(s.display));
        else if (now == Screen::Set && m_last == Screen::Rest)
            cue = make_cue(s.set == 3 ? CueKind::LastSet : CueKind::NextSet, exercise_name(s.set), as_int(s.display));
        else if (now == Screen::Rest)
            cue = make_cue(CueKind::Rest, {}, as_int(seconds));
        else if (now == Screen::Feedback && m_last == Screen::Set)
            cue = make_cue(CueKind::Done);
    } else if (rest && seconds < m_rest_seconds && seconds >= 1 && seconds <= count_in_from) {
        // Sent only on a drop, so a number shown for many frames is spoken once: 4 to 3 says
        // three, 3 seen again says nothing.
        cue = make_cue(CueKind::Count, {}, as_int(seconds));
    }
    if (rest && (now != m_last || seconds != m_rest_seconds))
        m_rest_since = runtime.frame_number();
    // Stored last, because the choices above need the values of the frame before.
    m_last = now;
    m_rest_seconds = seconds;
    if (cue) {
        cue->frame = runtime.frame_number();
        cues.cue(*cue);
    }
}

std::optional<std::uint64_t> Coach::frames_to_next_cue(const Runtime& runtime) const
{
    if (m_last != Screen::Rest || m_rest_seconds <= 0)
        return std::nullopt;
    // The tick that shows 3, or the next one once the count-in has begun (the last one ends the rest).
    std::uint64_t const ticks = m_rest_seconds > count_in_from ? static_cast<std::uint64_t>(m_rest_seconds - count_in_from) : 1;
    // Counted from the frame of the last change: a rest showing 10 is 7 ticks away from showing 3.
    std::uint64_t const due = m_rest_since + ticks * static_cast<std::uint64_t>(training_control_3::tick_frames);
    std::uint64_t const now = runtime.frame_number();
    // A due frame already passed gives 0, where the unsigned difference would wrap.
    return due > now ? due - now : 0;
}

}

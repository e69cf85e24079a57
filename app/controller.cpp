/*
 * Carries a controller's requests to the runtime that adopted it, and joins text pieces into one
 * draw command. The runtime pointer is set on adoption, so these helpers work from the creation
 * handler on, not in a constructor.
 */
#include "app/controller.h"

#include "platform/platform.h"

#include <charconv>

namespace korvane {

AppState& Controller::state() { return m_runtime->state(); }
SaveFile& Controller::save_file() { return m_runtime->save_file(); }
Platform& Controller::platform() { return m_runtime->platform(); }

void Controller::set_alarm(int alarm, int frames)
{
    // Frame 0 stands for a disarmed alarm. Asking for 3 frames in frame 10 makes it due in frame
    // 13.
    m_alarm_frame[alarm] = frames > 0 ? m_runtime->frame_number() + static_cast<std::uint64_t>(frames) : 0;
}

void Controller::end_self() { m_runtime->end(*this); }
void Controller::go_to(Scene scene) { m_runtime->go_to(scene); }
void Controller::restart() { m_runtime->restart(); }
void Controller::play_click() { platform().system.play_sound("snd_click"); }

void TextPiece::append_to(std::string& out) const
{
    if (!m_is_number) {
        out.append(m_text);
        return;
    }
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, m_number);
    // to_chars writes no terminating null, so its end pointer bounds the append.
    out.append(buffer, result.ptr);
}

void Canvas::text(int font, double x, double y, std::initializer_list<TextPiece> pieces, Align align)
{
    m_list.begin_text();
    for (auto const& piece : pieces)
        piece.append_to(m_list.text_buffer());
    m_list.end_text(font, x, y, align, m_colour);
}

}

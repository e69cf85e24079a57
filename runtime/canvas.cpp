#include "runtime/canvas.h"

#include <charconv>

namespace korvane {

void TextPiece::append_to(std::string& out) const
{
    if (!m_is_number) {
        out.append(m_text);
        return;
    }
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, m_number);
    out.append(buffer, result.ptr);
}

void Canvas::text(int font, double x, double y, std::initializer_list<TextPiece> pieces, Align align)
{
    m_list.begin_text();
    for (auto const& piece : pieces)
        piece.append_to(m_list.text_buffer());
    m_list.end_text(font, x, y, align, m_colour);
}

void Canvas::button(const Button& button, TargetLock lock, int frame)
{
    if (button.caption.empty())
        m_list.add_image(button.image, frame, button.x, button.y);
    else
        m_list.add_text(button.font, button.x, button.y, Align::Center, m_colour, button.caption);
    m_list.add_target({ button.band, button.image, button.caption, button.x, button.y, lock, button.role });
}

}

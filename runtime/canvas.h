#pragma once

#include "runtime/button.h"
#include "runtime/draw_list.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvane {

// One piece of a text: words or a whole number, so that screens can write
// "Progress of Level 3" without building a string.
class TextPiece {
public:
    TextPiece(std::string_view text) : m_text(text) {}
    TextPiece(const char* text) : m_text(text) {}
    template<typename T>
        requires std::is_integral_v<T>
    TextPiece(T number) : m_number(static_cast<std::int64_t>(number)), m_is_number(true) {}

    void append_to(std::string&) const;

private:
    std::string_view m_text;
    std::int64_t m_number { 0 };
    bool m_is_number { false };
};

// What a controller's draw handler draws with. The current text colour is
// shared by every screen and kept from frame to frame and scene to scene.
class Canvas {
public:
    Canvas(DrawList& list, Colour& colour) : m_list(list), m_colour(colour) {}

    void set_colour(Colour colour) { m_colour = colour; }
    Colour colour() const { return m_colour; }

    // A text with its top at y, centred on x unless told otherwise.
    void text(int font, double x, double y, std::string_view text, Align align = Align::Center)
    {
        m_list.add_text(font, x, y, align, m_colour, text);
    }
    void text(int font, double x, double y, std::initializer_list<TextPiece> pieces, Align align = Align::Center);

    // An image centred on (x, y); frame is a frame number or animated_frame.
    void image(ImageName name, int frame, double x, double y) { m_list.add_image(name, frame, x, y); }

    // A row of a screen's button table: draws its image (at `frame`) or its
    // caption, and offers its band as a target of the frame.
    void button(const Button&, TargetLock = TargetLock::Open, int frame = 0);
    template<typename Table>
    void buttons(const Table& table, TargetLock lock = TargetLock::Open)
    {
        for (auto const& row : table)
            button(row, lock);
    }

    // What Back does on this frame when it has no way-back target (asks, unless told).
    void leaving(Leaving leaving) { m_list.set_leaving(leaving); }
    // The countdown on screen ends in the frame this many frames after the one drawing.
    void countdown(std::uint64_t frames_left) { m_list.set_countdown_end(m_list.frame_number() + frames_left); }

private:
    DrawList& m_list;
    Colour& m_colour;
};

}

#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct Colour {
    std::uint8_t r { 0 };
    std::uint8_t g { 0 };
    std::uint8_t b { 0 };
    bool operator==(const Colour&) const = default;
};

namespace colours {
inline constexpr Colour black { 0, 0, 0 };
inline constexpr Colour white { 255, 255, 255 };
inline constexpr Colour red { 255, 0, 0 };
inline constexpr Colour violet { 128, 0, 255 };
}

enum class Align { Center, Left };

// Image frames are counted from 0; this one asks the renderer to cycle through them.
inline constexpr int animated_frame = -1;

// An image's name. Draw lists keep names without copying them, so a name can
// only be made from text that lives as long as the program: a literal.
class ImageName {
public:
    constexpr ImageName() = default;
    template<std::size_t N>
    consteval ImageName(const char (&literal)[N]) : m_name(literal, N - 1) { }

    std::string_view text() const { return m_name; }
    operator std::string_view() const { return m_name; }
    bool operator==(std::string_view other) const { return m_name == other; }
    friend std::ostream& operator<<(std::ostream& out, const ImageName& name) { return out << name.m_name; }

private:
    std::string_view m_name;
};

struct DrawCommand {
    enum class Kind { Text, Image };
    Kind kind { Kind::Text };
    double x { 0 };
    double y { 0 };
    // Text: font, alignment, colour and the text's place in the list's text buffer.
    int font { 0 };
    Align align { Align::Center };
    Colour colour {};
    std::uint32_t text_offset { 0 };
    std::uint32_t text_length { 0 };
    // Image: the sprite's name and its frame.
    ImageName image;
    int frame { 0 };
};

// What one frame draws, in order. Clearing keeps the storage, so a frame that
// draws what the last one drew allocates nothing.
class DrawList {
public:
    void clear(std::uint64_t frame_number)
    {
        m_commands.clear();
        m_text.clear();
        m_frame_number = frame_number;
    }

    void add_text(int font, double x, double y, Align align, Colour colour, std::string_view text)
    {
        begin_text();
        m_text.append(text);
        end_text(font, x, y, align, colour);
    }

    // For texts written piece by piece: begin_text, append to text_buffer, end_text.
    void begin_text() { m_text_start = m_text.size(); }
    std::string& text_buffer() { return m_text; }
    void end_text(int font, double x, double y, Align align, Colour colour)
    {
        DrawCommand command;
        command.kind = DrawCommand::Kind::Text;
        command.x = x;
        command.y = y;
        command.font = font;
        command.align = align;
        command.colour = colour;
        command.text_offset = static_cast<std::uint32_t>(m_text_start);
        command.text_length = static_cast<std::uint32_t>(m_text.size() - m_text_start);
        m_commands.push_back(command);
    }

    void add_image(ImageName image, int frame, double x, double y)
    {
        DrawCommand command;
        command.kind = DrawCommand::Kind::Image;
        command.x = x;
        command.y = y;
        command.image = image;
        command.frame = frame;
        m_commands.push_back(command);
    }

    std::span<const DrawCommand> commands() const { return m_commands; }
    std::string_view text(const DrawCommand& command) const
    {
        return std::string_view(m_text).substr(command.text_offset, command.text_length);
    }
    // The frame that drew this list, for the pace of animated images.
    std::uint64_t frame_number() const { return m_frame_number; }

private:
    std::vector<DrawCommand> m_commands;
    std::string m_text;
    std::size_t m_text_start { 0 };
    std::uint64_t m_frame_number { 0 };
};

}

#pragma once

#include "runtime/band.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// A text that lives as long as the program: a literal. Draw lists keep such
// texts (image names, button captions) without copying them.
template<typename Tag>
class StaticText {
public:
    constexpr StaticText() = default;
    template<std::size_t N>
    consteval StaticText(const char (&literal)[N]) : m_text(literal, N - 1) { }

    std::string_view text() const { return m_text; }
    operator std::string_view() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    bool operator==(std::string_view other) const { return m_text == other; }
    friend std::ostream& operator<<(std::ostream& out, const StaticText& text) { return out << text.m_text; }

private:
    std::string_view m_text;
};

// An image's name, as the art's manifest lists it.
using ImageName = StaticText<struct ImageNameTag>;
// The words drawn for a text button, which are its label too.
using Caption = StaticText<struct CaptionTag>;

// Whether a screen takes the taps of a target now, or its input lock holds them.
enum class TargetLock { Open, Held };

// What a target is to Back: a control like any other, or the screen's own way back, which Back
// presses as a tap on its centre.
enum class TargetRole { Control, WayBack };

// What Back does on a frame with no way-back target: the app's first screen lets it leave the app;
// any other asks before leaving, and says that the day's finished sets are kept once there are some.
enum class Leaving { Asks, AsksSetsKept, LeavesApp };

// A place of the frame that takes taps, as drawn: its band, and the image or the
// caption drawn for it. An image's label is the art manifest's; a caption is its
// own. Every backend reads the same targets: the page's accessible buttons, the
// window's keyboard focus, the driver's `targets`.
struct DrawTarget {
    Band band;
    ImageName image;
    Caption caption;
    double x { 0 };
    double y { 0 };
    TargetLock lock { TargetLock::Open };
    TargetRole role { TargetRole::Control };
    bool operator==(const DrawTarget& other) const
    {
        return band == other.band && image.text() == other.image.text() && caption.text() == other.caption.text() && x == other.x
            && y == other.y && lock == other.lock && role == other.role;
    }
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
    bool operator==(const DrawCommand& other) const
    {
        return kind == other.kind && x == other.x && y == other.y && font == other.font && align == other.align && colour == other.colour
            && text_offset == other.text_offset && text_length == other.text_length && image.text() == other.image.text() && frame == other.frame;
    }
};

// What one frame draws, in order. Clearing keeps the storage, so a frame that
// draws what the last one drew allocates nothing.
class DrawList {
public:
    void clear(std::uint64_t frame_number)
    {
        m_commands.clear();
        m_targets.clear();
        m_text.clear();
        m_frame_number = frame_number;
        m_leaving = Leaving::Asks;
        m_countdown_end.reset();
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
        m_commands.push_back({
            .kind = DrawCommand::Kind::Text,
            .x = x,
            .y = y,
            .font = font,
            .align = align,
            .colour = colour,
            .text_offset = static_cast<std::uint32_t>(m_text_start),
            .text_length = static_cast<std::uint32_t>(m_text.size() - m_text_start),
        });
    }

    void add_image(ImageName image, int frame, double x, double y)
    {
        m_commands.push_back({ .kind = DrawCommand::Kind::Image, .x = x, .y = y, .image = image, .frame = frame });
    }

    void add_target(const DrawTarget& target) { m_targets.push_back(target); }

    // Facts of the frame that it does not draw; a frame says them again each time it draws.
    void set_leaving(Leaving leaving) { m_leaving = leaving; }
    Leaving leaving() const { return m_leaving; }
    // The frame in which the countdown on screen ends, so that a page that runs no frames (a
    // phone lying down) can show the seconds left by the clock.
    void set_countdown_end(std::uint64_t frame) { m_countdown_end = frame; }
    std::optional<std::uint64_t> countdown_end() const { return m_countdown_end; }

    std::span<const DrawCommand> commands() const { return m_commands; }
    // The places that take taps, in the order drawn.
    std::span<const DrawTarget> targets() const { return m_targets; }
    std::string_view text(const DrawCommand& command) const
    {
        return std::string_view(m_text).substr(command.text_offset, command.text_length);
    }
    // The frame that drew this list, for the pace of animated images.
    std::uint64_t frame_number() const { return m_frame_number; }
    // Whether it draws an image that moves on with the frames.
    bool animated() const
    {
        return std::any_of(m_commands.begin(), m_commands.end(),
            [](const DrawCommand& command) { return command.kind == DrawCommand::Kind::Image && command.frame == animated_frame; });
    }
    // Whether the two lists draw the same and take taps in the same places, whichever frames drew
    // them.
    bool same_drawing(const DrawList& other) const
    {
        return m_text == other.m_text && m_commands == other.m_commands && m_targets == other.m_targets;
    }

private:
    std::vector<DrawCommand> m_commands;
    std::vector<DrawTarget> m_targets;
    std::string m_text;
    std::size_t m_text_start { 0 };
    std::uint64_t m_frame_number { 0 };
    Leaving m_leaving { Leaving::Asks };
    std::optional<std::uint64_t> m_countdown_end;
};

}

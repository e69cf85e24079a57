#pragma once

#include "runtime/draw_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace korvane::draw_format {

// The layout of a frame's draw list as the page reads it (draw_encoding.h), declared here alone:
// the encoder writes each command by it, and the page's decoder reads by the copy of it the web
// build writes into constants.js (page_facts_draw.h). The page refuses a version or a kind it
// does not know rather than guess.
inline constexpr std::uint8_t version = 1;

enum class Kind : std::uint8_t {
    Text = 0,
    Image = 1,
    Target = 2,
};

// How a value is written, little-endian; a flag is a byte, 1 for true and 0 for false.
enum class Type : std::uint8_t { U8, U16, U32, I32, F64, Flag };

template<Type> struct Wire;
template<> struct Wire<Type::U8> { using type = std::uint8_t; };
template<> struct Wire<Type::U16> { using type = std::uint16_t; };
template<> struct Wire<Type::U32> { using type = std::uint32_t; };
template<> struct Wire<Type::I32> { using type = std::int32_t; };
template<> struct Wire<Type::F64> { using type = double; };
template<> struct Wire<Type::Flag> { using type = bool; };
template<Type T> using wire_t = typename Wire<T>::type;

constexpr std::size_t size_of(Type type)
{
    switch (type) {
    case Type::U16: return 2;
    case Type::U32:
    case Type::I32: return 4;
    case Type::F64: return 8;
    case Type::U8:
    case Type::Flag: break;
    }
    return 1;
}

// Names are the page's: its decoder knows each field by its name.
struct Field {
    std::string_view name;
    Type type;
};

// A command as written: its kind's byte, its fields in order, then its words: a length of
// the words field's type and that many bytes of UTF-8.
template<std::size_t Fields>
struct Command {
    Kind kind;
    std::string_view name;
    std::array<Field, Fields> fields;
    Field words;
};

inline constexpr Command<7> text { Kind::Text, "text",
    { { { "font", Type::U8 }, { "align", Type::U8 }, { "red", Type::U8 }, { "green", Type::U8 }, { "blue", Type::U8 },
        { "x", Type::F64 }, { "y", Type::F64 } } },
    { "text", Type::U32 } };

// frame: animated_frame for an animation.
inline constexpr Command<3> image { Kind::Image, "image", { { { "frame", Type::I32 }, { "x", Type::F64 }, { "y", Type::F64 } } },
    { "name", Type::U16 } };

// The band's sides are infinite where it is open; the words are the caption when captioned,
// else the image's name.
inline constexpr Command<9> target { Kind::Target, "target",
    { { { "top", Type::F64 }, { "bottom", Type::F64 }, { "left", Type::F64 }, { "right", Type::F64 }, { "topInside", Type::Flag },
        { "held", Type::Flag }, { "x", Type::F64 }, { "y", Type::F64 }, { "captioned", Type::Flag } } },
    { "label", Type::U16 } };

// A text's alignment is written as its place here, and the page reads it as the name.
inline constexpr std::array<std::pair<Align, std::string_view>, 2> aligns { { { Align::Center, "center" }, { Align::Left, "left" } } };

constexpr std::uint8_t align_code(Align align)
{
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (aligns[i].first == align)
            return static_cast<std::uint8_t>(i);
    }
    return 0;
}

}

#pragma once

#include <cstdint>

namespace korvane::draw_format {

// The layout of a frame's draw list as the page reads it (draw_encoding.h).
// The page refuses a version or a kind it does not know rather than guess.
inline constexpr std::uint8_t version = 1;

enum class Kind : std::uint8_t {
    Text = 0,
    Image = 1,
    Target = 2,
};

}

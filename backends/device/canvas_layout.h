#pragma once

#include <array>

namespace korvane {

// The canvas the app draws on, in the units of its draw list: controls up to
// y 900, the ad banner strip below. Every backend draws and hit-tests with
// these; the web page gets them from the build (korvane_page_facts).
inline constexpr double canvas_width = 640;
inline constexpr double canvas_height = 1000;
inline constexpr double banner_top = 900;

// Sizes of fonts 0 to 4 when the art names none.
inline constexpr std::array<int, 5> fallback_font_sizes { 150, 56, 34, 28, 24 };

}

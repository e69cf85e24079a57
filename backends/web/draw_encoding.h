#pragma once

#include "app/runtime/draw_list.h"

#include <cstdint>
#include <vector>

namespace korvane {

// A frame's draw list as bytes the page reads in place, little-endian:
//   text:  u8 0, u8 font, u8 align (0 centre, 1 left), u8 r, g, b, f64 x, f64 y, u32 length, UTF-8
//   image: u8 1, i32 frame (-1 animated), f64 x, f64 y, u16 length, the name
// Equal bytes mean an equal picture (apart from animation), so the page draws
// only when they change.
void encode_draw_list(const DrawList&, std::vector<std::uint8_t>& out);

}

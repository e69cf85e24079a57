#pragma once

#include "runtime/draw_list.h"

#include <cstdint>
#include <vector>

namespace korvane {

// A frame's draw list as bytes the page reads in place, little-endian: u8 the
// format's version (draw_format.h), the commands in order, then the targets.
//   text:   u8 0, u8 font, u8 align (0 centre, 1 left), u8 r, g, b, f64 x, f64 y, u32 length, UTF-8
//   image:  u8 1, i32 frame (-1 animated), f64 x, f64 y, u16 length, the name
//   target: u8 2, f64 top, bottom, left, right (infinities for open sides), u8 top bound
//           (0 outside, 1 inside), u8 lock (0 open, 1 held), f64 x, f64 y,
//           u8 0 and the image's name or u8 1 and the caption, as u16 length and UTF-8
// Equal bytes mean an equal picture (apart from animation), so the page draws
// only when they change.
void encode_draw_list(const DrawList&, std::vector<std::uint8_t>& out);

}

#pragma once

#include "runtime/draw_list.h"

#include <cstdint>
#include <vector>

namespace korvane {

// A frame's draw list as bytes the page reads in place: u8 the format's version, the commands
// in order, then the targets, each laid out as draw_format.h declares.
// Equal bytes mean an equal picture (apart from animation), so the page draws
// only when they change.
void encode_draw_list(const DrawList&, std::vector<std::uint8_t>& out);

}

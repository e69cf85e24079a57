#pragma once

#include <string>

namespace korvane {

// The draw list's layout (draw_format.h) as the page's decoder reads it, a statement of
// constants.js: `drawFormat`, with the format's version, the alignments' names by their code,
// and by each kind's byte that command's name, its fields' names, types and offsets from the
// kind's byte, its words' length field and the offset of their first byte.
std::string draw_format_js();

}

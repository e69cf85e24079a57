#pragma once

#include "backends/desktop/software_canvas.h"
#include "support/test_session.h"

#include <memory>
#include <optional>

namespace korvane::testing {

// The art as the app ships it, drawn by the software renderer.
std::unique_ptr<SoftwareCanvas> make_canvas();

// The smallest box holding every pixel a canvas shows with some opacity; nothing when all is clear.
std::optional<Rect> ink_box(const SoftwareCanvas&);

// What one command of a draw list puts on the canvas, drawn alone.
std::optional<Rect> command_ink(SoftwareCanvas&, const DrawList&, const DrawCommand&);

double overlap(double low_a, double high_a, double low_b, double high_b);

}

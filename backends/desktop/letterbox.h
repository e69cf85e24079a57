#pragma once

#include "runtime/events.h"
#include "backends/device/canvas_layout.h"

#include <optional>

namespace korvane {

// Where the canvas sits in a window: window pixel = offset + canvas unit * scale.
struct Viewport {
    double x { 0 };
    double y { 0 };
    double scale { 1 };
};

// The whole canvas scaled to fit the window, centred, with bars on the spare sides.
Viewport fit_canvas(double window_width, double window_height);

// The canvas point under a window point, or nothing when the point is on a bar.
std::optional<Point> canvas_point(double window_width, double window_height, Point window_point);

}

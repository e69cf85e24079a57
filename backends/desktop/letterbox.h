#pragma once

#include "app/runtime/events.h"

#include <optional>

namespace korvane {

// The canvas the app draws on: controls up to y 900, the ad banner strip below.
inline constexpr double canvas_width = 640;
inline constexpr double canvas_height = 1000;
inline constexpr double banner_top = 900;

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

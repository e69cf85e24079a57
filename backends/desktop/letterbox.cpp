#include "backends/desktop/letterbox.h"

#include <algorithm>

namespace korvane {

Viewport fit_canvas(double window_width, double window_height)
{
    if (window_width <= 0 || window_height <= 0)
        return { 0, 0, 0 };
    double const scale = std::min(window_width / canvas_width, window_height / canvas_height);
    return { (window_width - canvas_width * scale) / 2, (window_height - canvas_height * scale) / 2, scale };
}

std::optional<Point> canvas_point(double window_width, double window_height, Point window_point)
{
    Viewport const view = fit_canvas(window_width, window_height);
    if (view.scale <= 0)
        return std::nullopt;
    Point const at { (window_point.x - view.x) / view.scale, (window_point.y - view.y) / view.scale };
    if (at.x < 0 || at.y < 0 || at.x >= canvas_width || at.y >= canvas_height)
        return std::nullopt;
    return at;
}

}

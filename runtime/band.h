#pragma once

#include "runtime/events.h"

#include <limits>

namespace korvane {

// A range of the canvas that a control acts on. Bounds are strict (a tap
// exactly on one lies outside) unless the band says its top belongs to it.
// A band without an x range spans the whole width.
struct Band {
    static constexpr double unbounded = std::numeric_limits<double>::infinity();
    enum class Top { Outside, Inside };

    double top;
    double bottom;
    double left { -unbounded };
    double right { unbounded };
    Top top_bound { Top::Outside };

    // A whole-width band that holds its top bound.
    static constexpr Band from_top(double top, double bottom) { return { top, bottom, -unbounded, unbounded, Top::Inside }; }
    // The whole canvas and beyond: a screen that takes a tap anywhere.
    static constexpr Band everywhere() { return { -unbounded, unbounded, -unbounded, unbounded, Top::Inside }; }

    constexpr bool contains(Point at) const
    {
        bool const below_top = top_bound == Top::Inside ? at.y >= top : at.y > top;
        return below_top && at.y < bottom && at.x > left && at.x < right;
    }
    bool operator==(const Band&) const = default;
};

}

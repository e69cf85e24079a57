#pragma once

#include "app/runtime/draw_list.h"
#include "app/runtime/events.h"

#include <iterator>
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

    constexpr bool contains(Point at) const
    {
        bool const below_top = top_bound == Top::Inside ? at.y >= top : at.y > top;
        return below_top && at.y < bottom && at.x > left && at.x < right;
    }
};

// A control drawn as an image: its band, and the image drawn for it with its
// centre at (x, y). Its art must lie inside its band.
struct Button {
    ImageName image;
    Band band;
    double x;
    double y;
};

// A button whose image stands at the middle of its band, at x 320 on a band
// of the whole width.
constexpr Button centred_button(ImageName image, Band band)
{
    double const x = band.left == -Band::unbounded ? 320 : (band.left + band.right) / 2;
    return { image, band, x, (band.top + band.bottom) / 2 };
}

// A button of a screen whose buttons do different things.
template<typename Action>
struct ActionButton : Button {
    Action action;
};

template<typename Action>
constexpr ActionButton<Action> action_button(Action action, Button button) { return { button, action }; }

// The first button of a table whose band holds the tap; the bands of one
// screen never overlap.
template<typename Table>
constexpr auto const* button_at(const Table& table, Point at)
{
    for (auto const& button : table) {
        if (button.band.contains(at))
            return &button;
    }
    return static_cast<decltype(&*std::begin(table))>(nullptr);
}

}

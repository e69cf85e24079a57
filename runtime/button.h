#pragma once

#include "runtime/band.h"
#include "runtime/draw_list.h"

#include <iterator>

namespace korvane {

// A control: its band, and what is drawn for it at (x, y): an image centred
// there, whose art must lie inside the band, or a caption in `font` with its
// top at y, centred on x, in the canvas's current colour. The screen's way
// back, if it has one, is the button that Back presses.
struct Button {
    ImageName image;
    Band band;
    double x;
    double y;
    Caption caption {};
    int font { 0 };
    TargetRole role { TargetRole::Control };
};

// The button as the screen's way back.
constexpr Button way_back(Button button)
{
    button.role = TargetRole::WayBack;
    return button;
}

// A control drawn as words: the caption is both what is drawn and its label.
constexpr Button text_button(Caption caption, int font, Band band, double x, double y)
{
    return { {}, band, x, y, caption, font };
}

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

#pragma once

#include "runtime/events.h"

#include <cstdint>

namespace korvane {

// What the desktop shows where a tap lands, over the canvas: a disc that grows
// and fades within a third of a second, so that every tap is seen to land.
struct TapRipple {
    static constexpr int frames = 10;
    Point at;
    int age { 0 }; // frames run since the tap; drawn from 1 to `frames`

    double radius() const { return 12 + 34.0 * age / frames; }
    std::uint8_t alpha() const { return static_cast<std::uint8_t>(120 * (frames + 1 - age) / (frames + 1)); }

    friend bool operator==(const TapRipple& a, const TapRipple& b)
    {
        return a.at.x == b.at.x && a.at.y == b.at.y && a.age == b.age;
    }
};

}

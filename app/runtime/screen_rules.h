#pragma once

namespace korvane {

// Tap bands have strict bounds: a tap exactly on a bound lies outside.
inline bool within(double value, double low, double high) { return value > low && value < high; }

// The fonts, numbered by role.
namespace font {
inline constexpr int big_number = 0;
inline constexpr int title = 1;
inline constexpr int heading = 2;
inline constexpr int body = 3;
inline constexpr int guide = 4;
}

}

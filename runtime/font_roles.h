#pragma once

namespace korvane {

// The fonts, numbered by role.
namespace font {
inline constexpr int big_number = 0;
inline constexpr int title = 1;
inline constexpr int heading = 2;
inline constexpr int body = 3;
inline constexpr int guide = 4;
}

}

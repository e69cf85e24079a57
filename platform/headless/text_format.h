#pragma once

#include "platform/clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The driver's text forms: quoted texts with \r \n \" \\ escapes, numbers
// without trailing zeros, and times as "YYYY-MM-DD HH:MM:SS".
std::string quoted(std::string_view);
std::string number_text(double);
std::string time_text(const LocalTime&);
std::optional<LocalTime> parse_time(std::string_view);

}

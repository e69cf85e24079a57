#pragma once

#include "platform/clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// A datetime is a number of days since 30 December 1899 at midnight, local
// time, with the time of day as its fraction: noon of 1 January 1900 is 2.5.
using Datetime = double;

Datetime to_datetime(const LocalTime&);
// On the datetime's own day, the time of day rounded to the nearest second
// but never past 23:59:59.
LocalTime to_local_time(Datetime);

inline Datetime add_days(Datetime at, double days) { return at + days; }
inline Datetime add_seconds(Datetime at, double seconds) { return at + seconds / 86400.0; }

// "d/m/yyyy", each number without leading zeros: the ninth of June 2026 is "9/6/2026".
std::string date_text(const LocalTime&);
std::string date_text(Datetime);
// The date a date text names, read back at midnight: "d/m/yyyy", leading
// zeros allowed, a real calendar date in the years 1 to 9999; nothing otherwise.
std::optional<LocalTime> read_date_text(std::string_view);

}

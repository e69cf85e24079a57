#include "state/datetime.h"

#include "platform/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvane {

namespace {

constexpr std::int64_t epoch_1899 = days_from_civil(1899, 12, 30);

}

Datetime to_datetime(const LocalTime& t)
{
    auto const days = days_from_civil(t.year, t.month, t.day) - epoch_1899;
    double const seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.microsecond / 1e6;
    return static_cast<double>(days) + seconds / 86400.0;
}

LocalTime to_local_time(Datetime at)
{
    LocalTime t;
    if (!std::isfinite(at) || std::fabs(at) > 1e8)
        return t;
    // The day is the exact datetime's; only the time of day is rounded, and
    // the last half second of a day stays on it.
    double const day = std::floor(at);
    auto const seconds = std::min<std::int64_t>(std::llround((at - day) * 86400.0), 86399);
    civil_from_days(static_cast<std::int64_t>(day) + epoch_1899, t.year, t.month, t.day);
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

std::string date_text(const LocalTime& t)
{
    return std::to_string(t.day) + "/" + std::to_string(t.month) + "/" + std::to_string(t.year);
}

std::string date_text(Datetime at) { return date_text(to_local_time(at)); }

}

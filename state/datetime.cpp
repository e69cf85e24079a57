#include "state/datetime.h"

#include "runtime/number_text.h"
#include "platform/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace korvane {

namespace {

constexpr std::int64_t epoch_1899 = days_from_civil(1899, 12, 30);

// One field of a date text up to `end` (or to the text's end), taken off the front: digits only, no sign.
std::optional<int> take_field(std::string_view& text, char end, int digits, int high)
{
    auto const stop = std::min(text.find(end), text.size());
    auto const field = text.substr(0, stop);
    text.remove_prefix(std::min(stop + 1, text.size()));
    if (field.empty() || field.size() > static_cast<std::size_t>(digits) || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return read_whole<int>(field, 1, high);
}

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

std::optional<LocalTime> read_date_text(std::string_view text)
{
    if (std::count(text.begin(), text.end(), '/') != 2)
        return std::nullopt;
    auto const day = take_field(text, '/', 2, 31);
    auto const month = take_field(text, '/', 2, 12);
    auto const year = take_field(text, '/', 4, 9999);
    if (!day || !month || !year)
        return std::nullopt;
    if (!is_calendar_date(*year, *month, *day))
        return std::nullopt;
    return LocalTime { *year, *month, *day };
}

}

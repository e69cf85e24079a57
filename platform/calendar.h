#pragma once

#include <cstdint>

namespace korvane {

struct LocalTime;

// Days from 1 January 1970 in the proleptic Gregorian calendar, and back
// (Howard Hinnant's algorithms). constexpr, so that constants computed from
// dates need no start-up order.
void civil_from_days(std::int64_t days, int& year, int& month, int& day);
// Whether the date is one the calendar has: not 31 February or a thirteenth month.
bool is_calendar_date(int year, int month, int day);

constexpr std::int64_t days_from_civil(std::int64_t y, int month, int day)
{
    auto const m = static_cast<unsigned>(month);
    auto const d = static_cast<unsigned>(day);
    y -= m <= 2;
    std::int64_t const era = (y >= 0 ? y : y - 399) / 400;
    auto const yoe = static_cast<unsigned>(y - era * 400);
    unsigned const doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Microseconds since 30 December 1899 at midnight, local time, and back:
// the platforms' exact clock readings.
std::int64_t to_microseconds(const LocalTime&);
LocalTime from_microseconds(std::int64_t);

}

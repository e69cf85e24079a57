/*
 * Converts between calendar dates, day numbers counted from 1970 and microseconds counted from 30
 * December 1899. Both microsecond functions go through the day number.
 */
#include "platform/calendar.h"

#include "platform/clock.h"

namespace korvane {

void civil_from_days(std::int64_t z, int& year, int& month, int& day)
{
    // Counts from 1 March of year 0, so that a leap day ends its year. Day 0 becomes 719468: era
    // 4, doe 135080, yoe 369, doy 306, mp 10, hence 1 January of 369 + 1600 + 1 = 1970.
    z += 719468;
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    auto const doe = static_cast<unsigned>(z - era * 146097);
    unsigned const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned const mp = (5 * doy + 2) / 153;
    unsigned const d = doy - (153 * mp + 2) / 5 + 1;
    unsigned const m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool is_calendar_date(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    int y = 0;
    int m = 0;
    int d = 0;
    // A day the month lacks comes back as another date: 31 February 2026 returns as 3 March, so
    // the comparison fails.
    civil_from_days(days_from_civil(year, month, day), y, m, d);
    return y == year && m == month && d == day;
}

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;
constexpr std::int64_t epoch_1899 = days_from_civil(1899, 12, 30);

}

std::int64_t to_microseconds(const LocalTime& t)
{
    std::int64_t const days = days_from_civil(t.year, t.month, t.day) - epoch_1899;
    return days * us_per_day + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1'000'000LL + t.microsecond;
}

LocalTime from_microseconds(std::int64_t us)
{
    std::int64_t days = us / us_per_day;
    std::int64_t rest = us % us_per_day;
    // Division rounds towards zero, so times before the epoch borrow a day: -1 gives rest
    // 86399999999 and day -1, which is 29 December 1899 at 23:59:59.999999.
    if (rest < 0) {
        rest += us_per_day;
        --days;
    }
    LocalTime t;
    civil_from_days(days + epoch_1899, t.year, t.month, t.day);
    std::int64_t const seconds = rest / 1'000'000;
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    t.microsecond = static_cast<int>(rest % 1'000'000);
    return t;
}

}

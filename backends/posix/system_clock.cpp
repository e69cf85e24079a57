/*
 * Reads the system clock once and splits it into local calendar fields and microseconds.
 */
#include "backends/posix/system_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace korvane {

LocalTime SystemClock::now() const
{
    auto const now = std::chrono::system_clock::now();
    auto const since_epoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // Seconds and microseconds come from the same reading, so they belong together: 1500000 gives
    // second 1 and microsecond 500000.
    std::time_t const seconds = static_cast<std::time_t>(since_epoch / 1'000'000);
    std::tm parts {};
    localtime_r(&seconds, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    // tm_sec can be 60 in a leap second.
    t.second = std::min(parts.tm_sec, 59);
    t.microsecond = static_cast<int>(since_epoch % 1'000'000);
    return t;
}

}

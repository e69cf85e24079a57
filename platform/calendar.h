#pragma once

#include <cstdint>

namespace korvane {

// Days from 1 January 1970 in the proleptic Gregorian calendar, and back.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
void civil_from_days(std::int64_t days, int& year, int& month, int& day);

}

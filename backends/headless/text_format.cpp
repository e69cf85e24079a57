#include "backends/headless/text_format.h"

#include "runtime/number_text.h"
#include "platform/calendar.h"

#include <charconv>
#include <cstdio>

namespace korvane {

std::string time_text(const LocalTime& t)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

std::optional<LocalTime> parse_time(std::string_view text)
{
    // YYYY-MM-DD HH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto field = [&](size_t at, size_t length, int& value) {
        auto result = std::from_chars(text.data() + at, text.data() + at + length, value);
        return result.ec == std::errc {} && result.ptr == text.data() + at + length;
    };
    LocalTime t;
    if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) || !field(11, 2, t.hour)
        || !field(14, 2, t.minute) || !field(17, 2, t.second))
        return std::nullopt;
    if (!is_calendar_date(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

}

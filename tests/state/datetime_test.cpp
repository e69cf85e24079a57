/*
 * Checks the conversions between calendar times, the fractional day count and the day/month/year
 * text, against fixed examples and against each other. Calendar times go through to_datetime and
 * come back through to_local_time, so an error in one direction shows as a failed round trip. The
 * fixed values pin day zero, which round trips alone could not, since they would pass with any
 * consistent offset.
 */
#include "state/datetime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace korvane {
namespace {

TEST(Datetime, CountsDaysFromTheEndOf1899WithTheTimeAsFraction)
{
    EXPECT_DOUBLE_EQ(to_datetime({ 1899, 12, 30 }), 0);
    // 1 January is two days after 30 December 1899, and noon adds half a day.
    EXPECT_DOUBLE_EQ(to_datetime({ 1900, 1, 1, 12 }), 2.5);
    EXPECT_DOUBLE_EQ(to_datetime({ 2026, 1, 1 }), 46023);
    EXPECT_EQ(to_local_time(2.5), (LocalTime { 1900, 1, 1, 12 }));
}

TEST(Datetime, RoundTripsEverySecondOfADay)
{
    // 7 shares no factor with 60, so every value of the seconds and of the minutes comes up.
    for (int second = 0; second < 86400; second += 7) {
        LocalTime const t { 2028, 2, 29, second / 3600, second / 60 % 60, second % 60 };
        EXPECT_EQ(to_local_time(to_datetime(t)), t);
    }
}

// Only the time of day is rounded: the last half second of a day stays on it.
TEST(Datetime, TheDayIsTheExactDatetimesAndTheTimeRoundsWithinIt)
{
    Datetime const march_6 = to_datetime({ 2026, 3, 6 });
    struct Case {
        double seconds; // after midnight on 6 March
        LocalTime expected;
    };
    // 12 * 3600 + 0.6 rounds up to 12:00:01, but 86399.6 would round to 86400, the next midnight,
    // and is held at 23:59:59. -0.6 is 86399.4 seconds into 5 March.
    for (auto const& c : { Case { 0.4, { 2026, 3, 6, 0, 0, 0 } }, Case { 12 * 3600 + 0.6, { 2026, 3, 6, 12, 0, 1 } },
             Case { 86399.4, { 2026, 3, 6, 23, 59, 59 } }, Case { 86399.5, { 2026, 3, 6, 23, 59, 59 } },
             Case { 86399.6, { 2026, 3, 6, 23, 59, 59 } }, Case { 86399.999, { 2026, 3, 6, 23, 59, 59 } },
             Case { 86400, { 2026, 3, 7, 0, 0, 0 } }, Case { -0.6, { 2026, 3, 5, 23, 59, 59 } } }) {
        Datetime const at = march_6 + c.seconds / 86400;
        EXPECT_EQ(to_local_time(at), c.expected) << c.seconds;
        EXPECT_EQ(date_text(at), date_text(c.expected)) << c.seconds;
    }
    EXPECT_EQ(date_text(add_days(to_datetime({ 2026, 3, 6, 23, 59, 59, 600'000 }), 1)), "7/3/2026");
}

TEST(Datetime, DateTextHasNoLeadingZeros)
{
    EXPECT_EQ(date_text(LocalTime { 2026, 6, 9 }), "9/6/2026");
    EXPECT_EQ(date_text(LocalTime { 2026, 12, 31, 23, 59, 59 }), "31/12/2026");
    EXPECT_EQ(date_text(add_days(to_datetime({ 2026, 12, 31, 10 }), 1)), "1/1/2027");
}

TEST(Datetime, ADateTextReadsBackAsTheDayItNames)
{
    Datetime const first = to_datetime({ 1999, 12, 25 });
    // Day 66, a multiple of the step, is 29 February 2000.
    for (int day = 0; day < 3000; day += 3) {
        LocalTime const expected = to_local_time(add_days(first, day));
        EXPECT_EQ(read_date_text(date_text(expected)), expected) << date_text(expected);
    }
    struct Case {
        std::string_view text;
        std::optional<LocalTime> expected;
    };
    // An empty expectation means that the whole text is refused, be it for a day the calendar
    // lacks or for one character too many.
    for (auto const& c : { Case { "09/06/2026", LocalTime { 2026, 6, 9 } }, Case { "29/2/2028", LocalTime { 2028, 2, 29 } },
             Case { "1/1/1", LocalTime { 1, 1, 1 } }, Case { "31/12/9999", LocalTime { 9999, 12, 31 } },
             Case { "29/2/2027", {} }, Case { "31/4/2026", {} }, Case { "32/1/2026", {} }, Case { "0/1/2026", {} },
             Case { "1/13/2026", {} }, Case { "1/0/2026", {} }, Case { "1/1/0", {} }, Case { "1/1/10000", {} },
             Case { "1/1/02026", {} }, Case { "", {} }, Case { "None", {} }, Case { "1//2026", {} }, Case { "1/1/2026/", {} },
             Case { "1/1", {} }, Case { "+1/1/2026", {} }, Case { " 1/1/2026", {} }, Case { "1/1/2026\r", {} },
             Case { "1.5/1/2026", {} }, Case { "2026-01-01", {} } })
        EXPECT_EQ(read_date_text(c.text), c.expected) << c.text;
}

}
}

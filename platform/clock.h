#pragma once

namespace korvane {

// A wall-clock reading in the device's local time zone.
struct LocalTime {
    int year { 1899 };
    int month { 12 };
    int day { 30 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int microsecond { 0 };

    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

}

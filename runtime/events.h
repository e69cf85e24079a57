#pragma once

#include <variant>

namespace korvane {

struct Point {
    double x { 0 };
    double y { 0 };
    bool operator==(const Point&) const = default;
};

struct TapEvent {
    Point at;
};

struct QuestionAnswer {
    int id { 0 };
    bool confirmed { false };
    double value { 0 };
};

struct NotificationDelivered {
    int id { 0 };
};

// What the platform reports to the app between two frames, in arrival order.
using InputEvent = std::variant<TapEvent, QuestionAnswer, NotificationDelivered>;

}

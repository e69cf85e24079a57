#pragma once

#include "platform/clock.h"

#include <string_view>
#include <vector>

namespace korvane {

// The app's local notifications. A delivery comes back as an event.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual int schedule(const LocalTime& fire_at, std::string_view title, std::string_view body,
        std::string_view payload)
        = 0;
    virtual std::vector<int> pending() const = 0;
    virtual void cancel(int id) = 0;
};

}

#pragma once

#include "platform/clock.h"

namespace korvane {

// The system's wall clock in its local time zone.
class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

}

#pragma once

#include "platform/clock.h"

namespace korvane::testing {

// A clock that shows the time the test sets: 7 March 2026, 09:30, until it sets another.
class FixedClock final : public Clock {
public:
    LocalTime now() const override { return m_now; }
    LocalTime m_now { 2026, 3, 7, 9, 30, 0 };
};

}

#pragma once

#include "platform/clock.h"
#include "backends/text_forms/driver_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Times as the driver writes and reads them: "YYYY-MM-DD HH:MM:SS". Its
// other text forms are in backends/text_forms/driver_text.h.
std::string time_text(const LocalTime&);
std::optional<LocalTime> parse_time(std::string_view);

}

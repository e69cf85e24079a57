#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace korvane {

// The encouragements that the first reminder of each set carries, one picked at random.
inline constexpr std::size_t saying_count = 16;

std::span<const std::string_view, saying_count> motivational_sayings();
// Saying i; an index past the end wraps round rather than reading outside the list.
std::string_view motivational_saying(std::size_t i);

}

/*
 * Turns the generator's 64-bit values into an index; a count of 0 or 1 gives 0 without a draw.
 */
#include "backends/device/seeded_random.h"

#include <limits>

namespace korvane {

std::size_t SeededRandom::pick(std::size_t count)
{
    if (count <= 1)
        return 0;
    // Rejection keeps every index equally likely.
    std::uint64_t const n = count;
    // For n = 10 this redraws the top 6 values.
    std::uint64_t const limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    std::uint64_t value = 0;
    do
        value = m_generator();
    while (value >= limit);
    return static_cast<std::size_t>(value % n);
}

}

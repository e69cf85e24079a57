#pragma once

#include "platform/system.h"

#include <cstdint>
#include <random>

namespace korvane {

// Uniform picks from a seeded generator. The reduction is our own rather than a
// standard distribution's, so that one seed gives the same picks with every
// standard library (the desktop's and the web build's alike).
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : m_generator(seed) { }
    std::size_t pick(std::size_t count) override;

private:
    std::mt19937_64 m_generator;
};

}

#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

enum class OperatingSystem { iOS, Other };

// The device around the app: power, sound, links and the debug log.
class System {
public:
    virtual ~System() = default;
    virtual OperatingSystem operating_system() const = 0;
    virtual void keep_awake() = 0;
    virtual void play_sound(std::string_view sound) = 0;
    virtual void open_link(std::string_view url) = 0;
    virtual void log(std::string_view line) = 0;
};

// A uniform pick, for the prize and the reminder's saying.
class Random {
public:
    virtual ~Random() = default;
    // An index from 0 to count - 1, each equally likely; count is at least 1.
    virtual std::size_t pick(std::size_t count) = 0;
};

}

#pragma once

#include "platform/system.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// A system that does nothing but keep the debug log's lines, for tests of
// code that takes a System directly.
class RecordingSystem final : public System {
public:
    OperatingSystem operating_system() const override { return OperatingSystem::Other; }
    void keep_awake() override { }
    void play_sound(std::string_view) override { }
    void open_link(std::string_view) override { }
    void log(std::string_view line) override { lines.emplace_back(line); }

    std::vector<std::string> lines;
};

}

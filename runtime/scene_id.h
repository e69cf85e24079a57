#pragma once

#include <cstdint>
#include <ostream>

namespace korvane {

// A scene as the runtime knows it: a number the app gives each of its scenes
// when it registers them. The runtime names no scene of its own.
struct SceneId {
    std::uint16_t value { 0 };
    constexpr bool operator==(const SceneId&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, SceneId scene) { return out << "scene#" << scene.value; }

}

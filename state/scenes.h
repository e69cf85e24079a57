#pragma once

#include "runtime/scene_id.h"

// The app's five scenes. Screens go to a scene by its id; which screen each
// scene opens with is wired in app/.
namespace korvane::scenes {

inline constexpr SceneId rm_start { 0 };
inline constexpr SceneId rm_training { 1 };
inline constexpr SceneId rm_prize { 2 };
inline constexpr SceneId rm_record { 3 };
inline constexpr SceneId rm_setting { 4 };

}

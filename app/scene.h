/*
 * Lists the app's scenes and declares their conversion to text.
 */
#pragma once

#include <string_view>

namespace korvane {

enum class Scene { rm_start, rm_training, rm_prize, rm_record, rm_setting };

std::string_view scene_name(Scene);

}

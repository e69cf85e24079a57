#pragma once

#include "app/runtime/draw_list.h"

#include <string>

namespace korvane {

struct AppState;

// The headless driver's `screen` and `state` lines, for the page's test hooks.
std::string screen_text(const DrawList&);
std::string state_text(const AppState&);

}

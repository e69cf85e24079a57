#pragma once

#include "runtime/draw_list.h"

#include <string>
#include <string_view>

namespace korvane {

struct AppState;

// The headless driver's text forms, which the web page's test hooks print too:
// quoted texts with \r \n \t \" \\ escapes, numbers as their shortest text
// (zero without a sign), the `screen` and `targets` lines of a draw list and
// the `state` lines of the shared values.
std::string quoted(std::string_view);
std::string number_text(double);
std::string screen_text(const DrawList&);
std::string targets_text(const DrawList&);
std::string state_text(const AppState&);

}

#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace korvane {

// `korvane [--data-dir DIR] ...`: the app in a window. The arguments come
// without the program's name, which `program` gives as the user started it;
// `started` is when the program began.
int run_window(std::string_view program, int argc, char** argv, std::chrono::steady_clock::time_point started);

}

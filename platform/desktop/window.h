#pragma once

#include <chrono>

namespace korvane {

// `korvane [--data-dir DIR] ...`: the app in a window. The arguments come
// without the program's name; `started` is when the program began.
int run_window(int argc, char** argv, std::chrono::steady_clock::time_point started);

}

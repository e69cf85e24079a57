#pragma once

#include "backends/text_forms/command_line.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// `korvane [--data-dir DIR] ...`: the app in a window. The arguments come
// without the program's name, which `program` gives as the user started it;
// `started` is when the program began.
int run_window(std::string_view program, int argc, char** argv, std::chrono::steady_clock::time_point started);
// The window's options, as --help and the manual describe them; they set nothing that is read.
std::vector<CommandLineOption> window_options();

}

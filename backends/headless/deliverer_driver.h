#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace korvane {

// `korvane --headless --deliver-reminders [options]`: the reminders' deliverer
// on the driver's clock, with the desktop's notification service played by the
// script. The arguments come without the program's name.
int run_deliverer_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err);

std::string deliverer_driver_synopsis(std::string_view program);

}

#pragma once

#include "backends/text_forms/command_line.h"
#include "platform/clock.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// `korvane --headless --deliver-reminders [options]`: the reminders' deliverer
// on the driver's clock, with the desktop's notification service played by the
// script. The arguments come without the program's name.
int run_deliverer_driver(std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err);

struct DelivererDriverSettings {
    LocalTime start;
    std::string data_dir;
    std::string script;
};

// The deliverer driver's options, each writing into `settings`.
std::vector<CommandLineOption> deliverer_driver_options(DelivererDriverSettings& settings);

// "--headless --deliver-reminders [--data-dir DIR] ...", after the program's name.
std::string deliverer_driver_synopsis(std::span<const CommandLineOption> table);

}

#pragma once

#include "backends/text_forms/command_line.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Every way of starting korvane with its options, from the tables that parse
// them: what --help prints and the manual page says.
std::vector<OptionGroup> program_options();

// korvane.1, in the man macros.
std::string manual_page(std::string_view version, std::string_view date);

}

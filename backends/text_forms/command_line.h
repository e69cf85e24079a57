#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Why the command line was refused, in words for the user; nothing when it was taken.
using OptionFault = std::optional<std::string>;

// One option of a program's table: its spelling, whether the next argument is
// its value, and what takes the value (an empty one for an option with none).
struct CommandLineOption {
    enum class Takes { Nothing, Value };

    std::string_view name;
    Takes takes { Takes::Nothing };
    std::function<OptionFault(std::string_view value)> apply;
    // What is said when no value follows; else "NAME needs a value".
    std::string when_missing {};
};

// Hands each argument, in order, to its option in `table`; the first fault
// stops it. A value is the next argument whatever it is, "--" at its start too.
OptionFault parse_command_line(std::span<const CommandLineOption> table, std::span<char* const> arguments);

// An option whose value is a folder, which may not be empty.
CommandLineOption folder_option(std::string_view name, std::string& folder);

}

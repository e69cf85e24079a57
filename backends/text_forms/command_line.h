#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Why the command line was refused, in words for the user; nothing when it was taken.
using OptionFault = std::optional<std::string>;

// One option of a program's table, written with designated initialisers:
//   { .name = "--seed", .value = "N", .description = "...", .apply = read_seed }
// `value` names the value that follows in the usage and the manual ("DIR"); an
// option without one takes none. `description` is one line, for --help and the
// manual page, lower case and without a full stop.
struct CommandLineOption {
    std::string_view name;
    std::string_view value {};
    std::string_view description {};
    std::function<OptionFault(std::string_view value)> apply {};
    // What is said when no value follows; else "NAME needs a value".
    std::string when_missing {};

    bool takes_value() const { return !value.empty(); }
};

// Hands each argument, in order, to its option in `table`; the first fault
// stops it. A value is the next argument whatever it is, "--" at its start too.
OptionFault parse_command_line(std::span<const CommandLineOption> table, std::span<char* const> arguments);

// An option whose value is a folder, which may not be empty.
CommandLineOption folder_option(std::string_view name, std::string_view description, std::string& folder);

// "[--name VALUE] [--flag] ...": the table as the usage line shows it.
std::string option_synopsis(std::span<const CommandLineOption> table);

// One way of starting a program: its synopsis after the program's name, and its options.
struct OptionGroup {
    std::string_view heading;
    std::string synopsis;
    std::vector<CommandLineOption> options;
};

// --help: the usage lines, then each group's options with their descriptions.
std::string help_text(std::string_view program, std::span<const OptionGroup> groups);

}

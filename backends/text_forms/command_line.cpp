/*
 * Drives a program's options from one table, which serves both parsing and the usage and help
 * texts. Parsing hands each value to its option's apply function, which stores it or returns a
 * fault. Options before the faulty one have already been applied by then.
 */
#include "backends/text_forms/command_line.h"

#include <algorithm>

namespace korvane {

OptionFault parse_command_line(std::span<const CommandLineOption> table, std::span<char* const> arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view const given = arguments[i];
        // Names must match whole, so "--seed=5" is not taken for "--seed".
        auto const option = std::find_if(table.begin(), table.end(), [given](auto const& o) { return o.name == given; });
        if (option == table.end())
            return "unknown option " + std::string(given);
        std::string_view value;
        if (option->takes_value()) {
            if (i + 1 == arguments.size())
                return option->when_missing.empty() ? std::string(given) + " needs a value" : option->when_missing;
            // Advancing the index here consumes the value, so the loop does not read it as an
            // option.
            value = arguments[++i];
        }
        if (auto fault = option->apply(value))
            return fault;
    }
    return std::nullopt;
}

CommandLineOption folder_option(std::string_view name, std::string_view description, std::string& folder)
{
    // The option keeps a reference to the folder string and a view of the name, so both must
    // outlive it.
    return { .name = name,
        .value = "DIR",
        .description = description,
        .apply = [name, &folder](std::string_view value) -> OptionFault {
            if (value.empty())
                return std::string(name) + " needs a folder";
            folder = value;
            return std::nullopt;
        } };
}

std::string option_synopsis(std::span<const CommandLineOption> table)
{
    std::string synopsis;
    for (auto const& option : table) {
        synopsis += synopsis.empty() ? "[" : " [";
        synopsis += option.name;
        if (option.takes_value())
            synopsis.append(" ").append(option.value);
        synopsis += "]";
    }
    return synopsis;
}

std::string help_text(std::string_view program, std::span<const OptionGroup> groups)
{
    std::string text;
    for (auto const& group : groups) {
        // The seven spaces match the width of "usage: ", so later program names line up under the
        // first.
        text.append(text.empty() ? "usage: " : "       ").append(program);
        if (!group.synopsis.empty())
            text.append(" ").append(group.synopsis);
        text += '\n';
    }
    constexpr size_t column = 28;
    for (auto const& group : groups) {
        text.append("\n").append(group.heading).append(":\n");
        for (auto const& option : group.options) {
            size_t const start = text.size();
            text.append("  ").append(option.name);
            if (option.takes_value())
                text.append(" ").append(option.value);
            size_t const width = text.size() - start;
            // At least two spaces must separate an option from its description. "  --seed N" is 10
            // wide and gets 18 spaces; one 27 wide sends its description to the next line,
            // indented by 28.
            if (width + 2 <= column)
                text.append(column - width, ' ');
            else
                text.append("\n").append(column, ' ');
            text.append(option.description).append("\n");
        }
    }
    return text;
}

}

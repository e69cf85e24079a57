#include "backends/text_forms/command_line.h"

#include <algorithm>

namespace korvane {

OptionFault parse_command_line(std::span<const CommandLineOption> table, std::span<char* const> arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view const given = arguments[i];
        auto const option = std::find_if(table.begin(), table.end(), [given](auto const& o) { return o.name == given; });
        if (option == table.end())
            return "unknown option " + std::string(given);
        std::string_view value;
        if (option->takes == CommandLineOption::Takes::Value) {
            if (i + 1 == arguments.size())
                return option->when_missing.empty() ? std::string(given) + " needs a value" : option->when_missing;
            value = arguments[++i];
        }
        if (auto fault = option->apply(value))
            return fault;
    }
    return std::nullopt;
}

CommandLineOption folder_option(std::string_view name, std::string& folder)
{
    return { name, CommandLineOption::Takes::Value, [name, &folder](std::string_view value) -> OptionFault {
                if (value.empty())
                    return std::string(name) + " needs a folder";
                folder = value;
                return std::nullopt;
            } };
}

}

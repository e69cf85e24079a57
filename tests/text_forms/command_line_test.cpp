/*
 * Checks how a command line is matched against a table of options, and how usage and help texts
 * come out of grouped options. A helper runs the parser over a table whose handlers write down
 * what they receive, and returns that record with the folder and the fault. The cases compare all
 * three, so a fault also shows what had been applied before it.
 */
#include "backends/text_forms/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// A table with each kind of option; what its handlers were given, in order, is the transcript.
struct Parsed {
    std::string transcript;
    // Filled through folder_option, so --dir leaves no entry in the transcript.
    std::string folder;
    OptionFault fault;
};

Parsed parse(std::vector<std::string> arguments)
{
    Parsed parsed;
    // The closing semicolon keeps an empty value visible: --file with "" gives "file=;".
    auto const note = [&parsed](std::string_view what) { parsed.transcript += std::string(what) + ';'; };
    CommandLineOption const table[] = {
        { .name = "--flag", .apply = [&](std::string_view value) { note("flag" + std::string(value)); return OptionFault {}; } },
        { .name = "--name",
            .value = "NAME",
            .apply = [&](std::string_view value) -> OptionFault {
                // Refuses before noting, so a refused value leaves no entry and its message comes
                // back as the fault.
                if (value == "bad")
                    return "--name is bad";
                note("name=" + std::string(value));
                return std::nullopt;
            } },
        folder_option("--dir", "a folder", parsed.folder),
        { .name = "--file",
            .value = "FILE",
            .apply = [&](std::string_view value) { note("file=" + std::string(value)); return OptionFault {}; },
            .when_missing = "no file for --file" },
    };
    // The pointers lead into this function's own copy of the arguments, which must stay unchanged
    // while they are in use. No program name comes first.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    parsed.fault = parse_command_line(table, argv);
    return parsed;
}

TEST(CommandLine, EachArgumentGoesToItsOptionInOrderAndTheFirstFaultStopsIt)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string transcript;
        std::string folder;
        OptionFault fault;
    };
    // An option with a value takes the next argument whatever it looks like: --name --flag gives
    // "name=--flag;". An empty value is accepted by --file but refused by --dir.
    for (auto const& c : std::vector<Case> {
             { {}, "", "", std::nullopt },
             { { "--flag", "--name", "a b", "--file", "" }, "flag;name=a b;file=;", "", std::nullopt },
             { { "--name", "a", "--name", "b" }, "name=a;name=b;", "", std::nullopt },
             { { "--name", "--flag" }, "name=--flag;", "", std::nullopt },
             { { "--dir", "some where" }, "", "some where", std::nullopt },
             { { "--name" }, "", "", "--name needs a value" },
             { { "--flag", "--file" }, "flag;", "", "no file for --file" },
             { { "--dir", "" }, "", "", "--dir needs a folder" },
             { { "--name", "bad", "--flag" }, "", "", "--name is bad" },
             { { "--flag", "--bogus", "--flag" }, "flag;", "", "unknown option --bogus" },
             { { "--name=a" }, "", "", "unknown option --name=a" },
             { { "-flag" }, "", "", "unknown option -flag" },
             { { "loose" }, "", "", "unknown option loose" },
             { { "" }, "", "", "unknown option " },
         }) {
        auto const parsed = parse(c.arguments);
        std::string const given = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.transcript, c.transcript) << given;
        EXPECT_EQ(parsed.folder, c.folder) << given;
        EXPECT_EQ(parsed.fault, c.fault) << given;
    }
}

// The usage line and --help come from the table: each option's spelling, its value's name and its line.
TEST(CommandLine, TheHelpShowsEveryOptionOfEveryGroupWithItsDescription)
{
    std::vector<OptionGroup> const groups {
        { "In a window", "[--short DIR] [--flag]",
            { { .name = "--short", .value = "DIR", .description = "a folder" }, { .name = "--flag", .description = "a flag" } } },
        { "Either way", "--help", { { .name = "--a-rather-long-option-name", .value = "VALUE", .description = "wrapped" } } },
    };
    EXPECT_EQ(option_synopsis(groups[0].options), groups[0].synopsis);
    // Descriptions start after 28 characters: "  --short DIR" takes 13 and gets 15 blanks, while
    // the long option takes 35, so its description moves to the next line.
    EXPECT_EQ(help_text("kv", groups),
        "usage: kv [--short DIR] [--flag]\n"
        "       kv --help\n"
        "\n"
        "In a window:\n"
        "  --short DIR               a folder\n"
        "  --flag                    a flag\n"
        "\n"
        "Either way:\n"
        "  --a-rather-long-option-name VALUE\n"
        "                            wrapped\n");
}

}
}

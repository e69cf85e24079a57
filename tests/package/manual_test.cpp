/*
 * Holds the option tables, the --help output and the manual page against each other. One test
 * walks the options of program_options() and looks for each in both texts; the other looks for the
 * version and the sections in the page, then lets groff judge its markup. The program, the page
 * and the version come from macros that the build must define.
 */
#include "backends/program_options.h"
#include "support/processes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace korvane {
namespace {

using testing::read_file;
using testing::run_command;

bool have_groff() { return std::system("command -v groff >/dev/null 2>&1") == 0; }

// groff's warnings, every kind of them, on what it was given; empty when there are none.
std::string groff_warnings(const std::string& manual_file)
{
    // -z drops the rendered page and 2>&1 brings in the error stream, so the warnings are what
    // remains in the output.
    return run_command("groff -ww -man -Tutf8 -z '" + manual_file + "' 2>&1").out;
}

// An option added to a table without its line would reach neither --help nor the manual.
TEST(OptionTables, EveryOptionHasOneLineThatHelpAndTheManualShow)
{
    auto const help = run_command(std::string(KORVANE_BINARY) + " --help");
    ASSERT_EQ(help.status, 0);
    auto const manual = read_file(KORVANE_MANUAL);
    for (auto const& group : program_options()) {
        EXPECT_NE(help.out.find(std::string(group.heading) + ":\n"), std::string::npos) << group.heading;
        for (auto const& option : group.options) {
            std::string const name(option.name);
            std::string const description(option.description);
            EXPECT_FALSE(description.empty()) << name << " has no description";
            EXPECT_EQ(description.find('\n'), std::string::npos) << name;
            EXPECT_FALSE(description.ends_with(".")) << name << ": the help adds no full stop, the manual adds one";
            std::string const shown = name + (option.takes_value() ? " " + std::string(option.value) : "");
            auto at = help.out.find("\n  " + shown + " ");
            // The name may also stand alone on its line. The space or newline after it keeps an
            // option from matching a longer one that begins the same way.
            at = at == std::string::npos ? help.out.find("\n  " + shown + "\n") : at;
            ASSERT_NE(at, std::string::npos) << shown << " is not in --help:\n" << help.out;
            EXPECT_NE(help.out.find(description, at), std::string::npos) << name;
            std::string escaped;
            // The page writes each hyphen of a name as \-, so --help is looked for as \-\-help.
            for (char c : name)
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(manual.find(".TP\n\\fB" + escaped + "\\fR"), std::string::npos) << name << " is not in korvane.1";
        }
    }
}

TEST(ManualPage, RendersWithoutAWarningAndCarriesTheVersionAndItsSections)
{
    auto const manual = read_file(KORVANE_MANUAL);
    EXPECT_NE(manual.find("\"korvane " KORVANE_VERSION "\""), std::string::npos);
    for (auto const* section : { ".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS" })
        EXPECT_NE(manual.find(section), std::string::npos) << section;
    if (!have_groff())
        GTEST_SKIP() << "groff is not installed (tools/deps.sh package installs it)";
    EXPECT_EQ(groff_warnings(KORVANE_MANUAL), "");
    // The check itself: a page with a fault is warned about.
    testing::TempFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // groff opens it.
    std::ofstream(folder.file("bad.1")) << manual << ".BOGUS request\n\\fQ\n";
    EXPECT_NE(groff_warnings(folder.file("bad.1")), "");
}

}
}

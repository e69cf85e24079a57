/*
 * Gathers the option tables of the program's ways of starting into groups, and turns those groups
 * into a manual page in roff. manual_page() takes the synopsis and options sections from
 * program_options(), so an option added to a table reaches the page without an edit here. The
 * other sections are fixed text, which has to be kept in step with the program by hand. A build
 * without KORVANE_DESKTOP has no window group, so its page lists no window options.
 */
#include "backends/program_options.h"

#include "backends/headless/deliverer_driver.h"
#include "backends/headless/session.h"

#ifdef KORVANE_DESKTOP
#include "backends/desktop/window_options.h"
#include "backends/headless_screenshot.h"
#endif

namespace korvane {

namespace {

// Text as roff takes it: a backslash and a minus escaped, no line read as a request.
std::string roff(std::string_view text)
{
    // "--help" becomes "\-\-help", which prints as real minus signs that can be copied to a shell.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A dot or an apostrophe at the start of a line marks a roff request; the zero-width \& before
    // it makes it plain text. It is put in after the loop, so that its own backslash is not
    // escaped.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// The option's name in bold and its value in italics: "--app" with the value PROGRAM gives
// "\fB\-\-app\fR \fIPROGRAM\fR".
std::string option_line(const CommandLineOption& option)
{
    std::string line = "\\fB" + roff(option.name) + "\\fR";
    if (option.takes_value())
        line += " \\fI" + roff(option.value) + "\\fR";
    return line;
}

// The parts of the page that no table holds.
constexpr std::string_view description = R"(.SH DESCRIPTION
Korvane coaches a daily plank routine through an eight\-level program: three exercises a day
with counts from a fixed table, timed rests between sets, guides to each exercise, a training
record, and a question after each day that moves the program forward or back.
.PP
Started without options, it opens a portrait window.
With \fB\-\-headless\fR it opens none: it reads one command a line from a script or the standard
input, and prints what the app shows and does as lines of text.
Its commands and what it prints are described in \fIdocs/driver.md\fR of Korvane's source.
)";

// This and the other fixed sections are roff already and go into the page without roff(), so their
// minus signs and backslashes are escaped by hand. Each starts with its .SH and ends with a
// newline, because a macro is only recognised at the start of a line.
constexpr std::string_view files = R"(.SH FILES
.TP
\fI$XDG_DATA_HOME/korvane/\fR, else \fI~/.local/share/korvane/\fR
The data folder: the record in \fIsavedata.ini\fR, the reminders waiting to be shown in
\fInotifications.txt\fR, the wall posts the stand\-in login sent in \fIfacebook_outbox.jsonl\fR, and \fIkorvane.lock\fR, which keeps a second Korvane from using the folder at the same time.
Copy \fIsavedata.ini\fR while Korvane is closed to back the record up.
.TP
\fI$XDG_STATE_HOME/korvane/\fR, else \fI~/.local/state/korvane/\fR
Where a record that could not be stored is rescued, as \fIsavedata.ini.rescue\-\fR followed by the date,
when the data folder does not take it.
.TP
\fI$XDG_CACHE_HOME/korvane/\fR, else \fI~/.cache/korvane/\fR
A picture of the last first frame, shown at the next start; it may be deleted at any time.
.TP
\fI/usr/share/korvane/\fR
The art: images, fonts and the click sound, with \fIassets.ini\fR, which names them.
)";

constexpr std::string_view environment = R"(.SH ENVIRONMENT
.TP
.B HOME
The base of the data, state and cache folders when their XDG variables are not set.
.TP
.BR XDG_DATA_HOME ", " XDG_STATE_HOME ", " XDG_CACHE_HOME
The base folders of the data, the rescued records and the cache.
.TP
.BR DISPLAY ", " WAYLAND_DISPLAY
The display the window opens on; without either the window does not open and says how to run headless.
.TP
.B DBUS_SESSION_BUS_ADDRESS
The session bus on which due reminders are shown through the desktop's notification service.
.TP
.B XDG_CONFIG_HOME
The base of \fIkorvane/settings.conf\fR, which keeps the reminders setting, and of the user's
\fIsystemd/user/\fR and \fIautostart/\fR folders, where the reminders' timer or autostart entry is written.
.TP
.BR SDL_VIDEODRIVER ", " SDL_RENDER_DRIVER
Passed to SDL, which chooses the window's video and rendering drivers by them.
)";

constexpr std::string_view exit_status = R"(.SH EXIT STATUS
.TP
.B 0
The app ran and ended normally, or \fB\-\-help\fR or \fB\-\-version\fR printed.
.TP
.B 1
It could not start or finish its work: the data folder could not be made or is in use by another
Korvane, the window could not open, the script could not be read, the screenshot could not be drawn,
or a change to the record could not be stored (it is then rescued, and the message says where).
.TP
.B 2
The command line was wrong: an unknown option, a missing or bad value, or a script that is a folder.
)";

}

// The order of the groups is the order of the synopsis lines and option sections in the manual
// page.
std::vector<OptionGroup> program_options()
{
    std::vector<OptionGroup> groups;
#ifdef KORVANE_DESKTOP
    auto window = window_options();
    // Braces are evaluated from left to right, so the synopsis is made before the table is moved
    // away. The groups below rely on the same order.
    groups.push_back({ "In a window", option_synopsis(window), std::move(window) });
    // Static, so that anything in the returned options that refers to it stays valid after the
    // return. The deliverer's settings below are static for the same reason.
    static HeadlessScreenshot described;
    auto driver = driver_options(described.hooks());
#else
    // Without the desktop code there is nothing to supply hooks, so the driver's table is
    // described with default ones.
    auto driver = driver_options(DriverHooks {});
#endif
    groups.push_back({ "Without a window", driver_synopsis(driver), std::move(driver) });
    static DelivererDriverSettings deliverer;
    auto delivery = deliverer_driver_options(deliverer);
    groups.push_back({ "The reminders' deliverer on the driver's clock", deliverer_driver_synopsis(delivery), std::move(delivery) });
    // These entries have no `apply` and no value: they only describe the options.
    groups.push_back({ "Either way", "--help | --version",
        {
            { .name = "--help", .description = "print the usage and every option, then exit" },
            { .name = "-h", .description = "the same as --help" },
            { .name = "--version", .description = "print the version, then exit" },
        } });
    return groups;
}

std::string manual_page(std::string_view version, std::string_view date)
{
    auto const groups = program_options();
    // The first line is a roff comment, so it is seen in the file but not on the printed page.
    std::string page = ".\\\" Written by the build from the option tables that korvane parses; edit those, not this file.\n";
    page += ".TH KORVANE 1 \"" + std::string(date) + "\" \"korvane " + std::string(version) + "\" \"User Commands\"\n";
    // Options are not hyphenated at the end of a line, where a reader would take the hyphen for theirs.
    page += ".nh\n.SH NAME\nkorvane \\- a daily plank routine in eight levels\n.SH SYNOPSIS\n";
    for (size_t i = 0; i < groups.size(); ++i) {
        // roff joins lines into paragraphs; the .br between two usages starts each on its own
        // line, and the first needs none.
        page += i == 0 ? "" : ".br\n";
        // The synopsis has a source line to itself, where roff() keeps a leading dot from being
        // read as a request. In print it follows the bold "korvane" on the same line.
        page += ".B korvane\n" + roff(groups[i].synopsis) + "\n";
    }
    page += description;
    page += ".SH OPTIONS\n";
    for (auto const& group : groups) {
        page += ".SS " + roff(group.heading) + "\n";
        // .TP takes the next line as the tag and the one after as its indented text. The full stop
        // is added here, so descriptions in the tables go without one.
        for (auto const& option : group.options)
            page += ".TP\n" + option_line(option) + "\n" + roff(option.description) + ".\n";
    }
    page += files;
    page += environment;
    page += exit_status;
    page += ".SH SEE ALSO\n\\fBsystemctl\\fR(1), \\fBsystemd.timer\\fR(5)\n";
    return page;
}

}

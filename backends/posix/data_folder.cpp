/*
 * Picks the folder the app keeps its data in and words the message for a folder in use.
 */
#include "backends/posix/data_folder.h"

#include <cstdlib>

namespace korvane {

std::string default_data_dir()
{
    // An empty variable counts as unset.
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/korvane";
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/korvane";
    // Relative, so it depends on the working directory.
    return ".korvane";
}

std::string already_running(std::string_view data_dir)
{
    return "Korvane is already running with the data folder " + std::string(data_dir) + ".";
}

}

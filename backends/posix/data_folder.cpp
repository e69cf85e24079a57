#include "backends/posix/data_folder.h"

#include <cstdlib>

namespace korvane {

namespace {

// The base folder the XDG variable names, else the one under the home folder; empty when
// neither is set.
std::string base_folder(const char* xdg_variable, std::string_view under_home)
{
    if (char const* xdg = std::getenv(xdg_variable); xdg && *xdg)
        return xdg;
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/" + std::string(under_home);
    return {};
}

// The app's folder in that base folder.
std::string user_folder(const char* xdg_variable, std::string_view under_home)
{
    std::string const base = base_folder(xdg_variable, under_home);
    return base.empty() ? base : base + "/korvane";
}

}

std::string default_data_dir()
{
    std::string folder = user_folder("XDG_DATA_HOME", ".local/share");
    return folder.empty() ? ".korvane" : folder;
}

std::string default_cache_dir() { return user_folder("XDG_CACHE_HOME", ".cache"); }

std::string default_config_dir() { return user_folder("XDG_CONFIG_HOME", ".config"); }

std::string user_config_home()
{
    return base_folder("XDG_CONFIG_HOME", ".config");
}

std::string already_running(std::string_view data_dir)
{
    return "Korvane is already running with the data folder " + std::string(data_dir) + ".";
}

}

#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The app's private storage on a desktop system: $XDG_DATA_HOME/korvane, else
// ~/.local/share/korvane.
std::string default_data_dir();

// What a second app on a data folder in use says before it stops.
std::string already_running(std::string_view data_dir);

}

#pragma once

#include <string>

namespace korvane {

// The app's private storage on a desktop system: $XDG_DATA_HOME/korvane, else
// ~/.local/share/korvane.
std::string default_data_dir();

}

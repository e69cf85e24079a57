#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The app's private storage on a desktop system: $XDG_DATA_HOME/korvane, else
// ~/.local/share/korvane.
std::string default_data_dir();

// What the app caches on a desktop system: $XDG_CACHE_HOME/korvane, else
// ~/.cache/korvane; empty when neither is known.
std::string default_cache_dir();

// What a second app on a data folder in use says before it stops.
std::string already_running(std::string_view data_dir);

}

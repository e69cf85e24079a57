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

// The user's settings of the app on a desktop system: $XDG_CONFIG_HOME/korvane,
// else ~/.config/korvane; empty when neither is known.
std::string default_config_dir();

// The user's own config folder, where the service manager and the session
// look for units and autostart entries: $XDG_CONFIG_HOME, else ~/.config;
// empty when neither is known.
std::string user_config_home();

// What a second app on a data folder in use says before it stops.
std::string already_running(std::string_view data_dir);

}

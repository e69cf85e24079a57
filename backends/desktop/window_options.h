#pragma once

#include "backends/device/coach_setting.h"
#include "backends/text_forms/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The window's options, apart from the window: --help and the manual describe them from this
// table in a program that maps no window library.
struct WindowOptions {
    std::string data_dir;
    std::string assets;
    int width { 0 };
    int height { 0 };
    long long quit_after_frames { 0 };
    double ad_delay_seconds { 3 };
    bool report_timing { false };
    std::optional<CoachSetting> coach;
    std::optional<bool> reminders; // as given, to be kept
};

// The table that reads them into `options`.
std::vector<CommandLineOption> window_option_table(WindowOptions& options);
// The same, as --help and the manual describe them; they set nothing that is read.
std::vector<CommandLineOption> window_options();

}

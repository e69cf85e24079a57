#pragma once

#include <string>
#include <string_view>

namespace korvane::testing::paths {

// Driver scripts from launch to each screen, ending in the frame after the one that created it.
inline std::string const overview = "frames 15\ntap 320 500\nframes 1\n";
inline std::string const set_1 = overview + "tap 320 750\nframes 1\n";
inline std::string const rest_1 = set_1 + "frames 15\ntap 320 850\nframes 1\n";
inline std::string const feedback
    = rest_1 + "frames 15\ntap 320 850\nframes 16\ntap 320 850\nframes 16\ntap 320 850\nframes 16\ntap 320 850\nframes 1\n";
inline std::string const record_1 = "frames 15\ntap 320 710\nframes 1\n";
inline std::string const settings = "frames 15\ntap 320 780\nframes 1\n";

// A save file past the first-run question, at a progress code.
inline std::string at_code(std::string_view code) { return "[save1]\nFirsttime=0\nCredit=1000\nProgress=" + std::string(code) + "\n"; }

}

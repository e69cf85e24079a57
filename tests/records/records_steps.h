#pragma once

#include "support/test_session.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvane::testing {

// What a tap set off: controllers made and ended, scenes entered.
inline std::string effects(const std::string& out) { return lines_starting(out, { "create ", "end ", "scene " }); }

// From a freshly started app: record page `page` (1 to 4), with its lock off.
inline void open_record_page(TestApp& app, int page)
{
    app.run("frames 15\ntap 320 700\nframes 15");
    for (int turned = 2; turned <= page; ++turned)
        app.run(turned == 2 ? "tap 320 650\nframes 15" : "tap 500 670\nframes 15");
}

// From a freshly started app: the settings screen, which takes taps at once.
inline void open_settings(TestApp& app) { app.run("frames 15\ntap 320 780"); }

}

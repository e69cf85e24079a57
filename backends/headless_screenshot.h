#pragma once

#include "backends/headless/session.h"

#include <string>

namespace korvane {

// `korvane --headless --screenshot FILE [--assets DIR]`: after the script,
// the last frame drawn goes into a PNG, drawn as the window draws it.
class HeadlessScreenshot {
public:
    DriverHooks hooks();

private:
    int render(HeadlessSession&);

    std::string m_file;
    std::string m_assets;
};

}

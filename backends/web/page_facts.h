#pragma once

#include "backends/assets/asset_manifest.h"
#include "platform/result.h"

#include <string>
#include <vector>

namespace korvane {

// What the page knows of the app, written by the web build from the C++ that
// declares it, so that no page file states it again: the canvas and the draw
// list's layout as an ES module, and the art's manifest as JSON.
std::string constants_module();
std::string manifest_json(const AssetManifest&);

// The picture files of the app's first screen for a new user, which the page draws from drawing
// lists inside page.js.
std::vector<std::string> first_screen_pictures(const AssetManifest&);

// Reads ASSETS/assets.ini and writes OUT/constants.js, OUT/assets.json and OUT/first-screen.txt
// (the first screen's picture files, one a line).
ErrorOr<void> write_page_facts(const std::string& assets_folder, const std::string& out_folder);

}

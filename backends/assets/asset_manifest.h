#pragma once

#include "runtime/draw_list.h"
#include "platform/result.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One image of the app: its frames (one file each) and its size on the canvas.
struct SpriteSpec {
    std::vector<std::string> frames; // paths relative to the assets folder, frame 0 first
    double width { 0 };
    double height { 0 };
    std::string label; // words drawn centred on every frame, since SVG text is not rendered
    int label_font { 2 };
    Colour label_colour { 255, 255, 255 };
    double fps { 8 };
};

struct FontSpec {
    std::string file;
    int size { 0 };
};

// assets/assets.ini: the art, fonts and sounds, described once for every platform.
struct AssetManifest {
    std::map<std::string, SpriteSpec, std::less<>> sprites;
    std::array<FontSpec, 5> fonts {};
    std::map<std::string, std::string, std::less<>> sounds;
    // Colours of the app's chrome, when the art gives them.
    std::optional<Colour> background;
    std::optional<Colour> accent;

    const SpriteSpec* sprite(std::string_view name) const;
};

// Parses the manifest's text. A value that is not of its form is an error naming
// the section and key, so that a typo in the art does not go unnoticed.
ErrorOr<AssetManifest> parse_manifest(std::string_view text);
// Reads DIR/assets.ini; a folder without one gives an empty manifest.
ErrorOr<AssetManifest> load_manifest(const std::string& folder);

// The frame an animated image shows in the given frame of the app.
int animation_frame(std::uint64_t frame_number, double fps, int frame_count);
// The first frame after `frame_number` in which the animated `sprite` shows another picture;
// UINT64_MAX for an image of one picture, or none in the manifest (drawn as a placeholder).
std::uint64_t next_animation_change(const SpriteSpec* sprite, std::uint64_t frame_number);

}

#pragma once

#include "backends/assets/asset_manifest.h"
#include "runtime/draw_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace korvane {

// Rasterising the art's SVG files apart from any renderer, so that it can run
// on other threads: SDL surfaces may be made on any thread, textures only on
// the renderer's.

struct SurfaceFree {
    void operator()(SDL_Surface*) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Whether a file's name ends in .svg, in any case.
bool is_svg(std::string_view path);

// Canvas units to whole pixels at a scale, never less than one.
int to_pixels(double units, double scale);

// One frame of an image at its size in pixels.
struct ArtRequest {
    std::string sprite;
    int frame { 0 };
    int width { 0 };
    int height { 0 };
    bool operator==(const ArtRequest&) const = default;
};

struct RasterisedArt {
    ArtRequest request;
    SurfacePtr surface; // none when the file could not be read
};

// The index of the frame an image of `count` frames shows for a draw's frame
// (a number, or animated_frame to move on with time).
int frame_shown(int frame, std::uint64_t frame_number, double fps, int count);

// The SVG frames a draw list shows at a scale, each once.
std::vector<ArtRequest> svg_frames_drawn(const DrawList&, const AssetManifest&, double scale);

// One SVG file rasterised to width x height, in the rasteriser's own pixel format.
SurfacePtr load_svg(const std::string& path, int width, int height);

// The requested frames rasterised on a few threads at once; returns when all are done.
std::vector<RasterisedArt> rasterise(std::vector<ArtRequest>, const AssetManifest&, const std::string& folder);

}

/*
 * Works out which SVG pictures a draw list needs and at what pixel size, then renders them to
 * surfaces on several threads. Requests and results share their order, and a picture that cannot
 * be loaded leaves a null surface beside its request.
 */
#include "backends/desktop/art_rasteriser.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace korvane {

namespace {

// A first frame has about seven pictures; a few threads take them two or three each.
constexpr unsigned most_threads = 4;

}

bool is_svg(std::string_view path)
{
    if (path.size() < 4)
        return false;
    auto tail = path.substr(path.size() - 4);
    // Setting bit 0x20 turns ASCII capitals into small letters, so .SVG matches as well as .svg.
    return (tail[0] == '.') && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'v' && (tail[3] | 0x20) == 'g';
}

void SurfaceFree::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

// At least one pixel: 10 units at scale 0.04 make 0.4, which rounds to 0 and is raised to 1.
int to_pixels(double units, double scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

int frame_shown(int frame, std::uint64_t frame_number, double fps, int count)
{
    if (count == 0)
        return 0;
    // Adding the count brings negative frames into range: of 4 frames, -2 shows frame 2, and 5
    // shows frame 1.
    return frame == animated_frame ? animation_frame(frame_number, fps, count) : ((frame % count) + count) % count;
}

std::vector<ArtRequest> svg_frames_drawn(const DrawList& list, const AssetManifest& manifest, double scale)
{
    std::vector<ArtRequest> requests;
    for (auto const& command : list.commands()) {
        if (command.kind != DrawCommand::Kind::Image)
            continue;
        auto const* entry = manifest.sprite(command.image);
        if (!entry || entry->frames.empty())
            continue;
        int const index = frame_shown(command.frame, list.frame_number(), entry->fps, static_cast<int>(entry->frames.size()));
        if (!is_svg(entry->frames[static_cast<size_t>(index)]))
            continue;
        ArtRequest request { std::string(command.image), index, to_pixels(entry->width, scale), to_pixels(entry->height, scale) };
        if (std::find(requests.begin(), requests.end(), request) == requests.end())
            requests.push_back(std::move(request));
    }
    return requests;
}

SurfacePtr load_svg(const std::string& path, int width, int height)
{
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    if (!source)
        return nullptr;
    SurfacePtr surface(IMG_LoadSizedSVG_RW(source, width, height));
    // The SVG loader leaves the source open, so it is closed here whether or not a surface came
    // back.
    SDL_RWclose(source);
    return surface;
}

std::vector<RasterisedArt> rasterise(std::vector<ArtRequest> requests, const AssetManifest& manifest, const std::string& folder)
{
    std::vector<RasterisedArt> done(requests.size());
    std::atomic<size_t> next { 0 };
    auto const work = [&] {
        // The shared counter gives each index to one thread, which alone writes that slot of the
        // results, so they need no lock.
        for (size_t i = next++; i < requests.size(); i = next++) {
            auto const& request = requests[i];
            auto const* entry = manifest.sprite(request.sprite);
            auto const frame = static_cast<size_t>(request.frame);
            if (entry && frame < entry->frames.size())
                done[i].surface = load_svg(folder + "/" + entry->frames[frame], request.width, request.height);
            done[i].request = request;
        }
    };
    // The calling thread is counted: 3 requests on 8 cores give 3, so two threads are started.
    // hardware_concurrency may return 0, which is raised to 1.
    unsigned const helpers = std::min({ most_threads, std::max(1u, std::thread::hardware_concurrency()), unsigned(requests.size()) });
    {
        // A jthread joins when destroyed, so leaving this block waits for the helpers before the
        // results are returned.
        std::vector<std::jthread> threads;
        for (unsigned i = 1; i < helpers; ++i)
            threads.emplace_back(work);
        work();
    }
    return done;
}

}

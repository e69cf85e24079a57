/*
 * Draws the app's canvas into an SDL surface in memory, whose pixels can then be read or saved as
 * PNG. create() builds the chain of surface, software renderer and CanvasRenderer, and the
 * destructor takes it down in reverse. Both render methods flush, so pixel() and save_png() see
 * finished drawing.
 */
#include "backends/desktop/software_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

namespace korvane {

TtfLibrary::TtfLibrary(Start start)
{
    if (start == Start::Now)
        this->start();
}

void TtfLibrary::start()
{
    // One successful TTF_Init is matched by one TTF_Quit in the destructor; after a failure,
    // start() may be called again.
    if (!m_ok)
        m_ok = TTF_Init() == 0;
}

TtfLibrary::~TtfLibrary()
{
    if (m_ok)
        TTF_Quit();
}

ErrorOr<std::unique_ptr<SoftwareCanvas>> SoftwareCanvas::create(const std::string& assets_folder)
{
    auto manifest = load_manifest(assets_folder);
    if (manifest.is_error())
        return manifest.error();
    // The constructor is private, so std::make_unique cannot reach it. On an early error return
    // the destructor cleans up whatever exists so far.
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    if (!canvas->m_ttf.ok())
        return Error { std::string("cannot start SDL_ttf: ") + SDL_GetError() };
    canvas->m_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(canvas_width), static_cast<int>(canvas_height), 32,
        SDL_PIXELFORMAT_ARGB8888);
    if (!canvas->m_surface)
        return Error { std::string("cannot make a surface: ") + SDL_GetError() };
    canvas->m_renderer = SDL_CreateSoftwareRenderer(canvas->m_surface);
    if (!canvas->m_renderer)
        return Error { std::string("cannot make a software renderer: ") + SDL_GetError() };
    canvas->m_canvas = std::make_unique<CanvasRenderer>(canvas->m_renderer, std::move(manifest.value()), assets_folder);
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas()
{
    // The renderer is still in place while m_canvas goes, and the surface outlives the renderer
    // that draws on it. m_ttf closes last, after this body.
    m_canvas.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void SoftwareCanvas::render(const DrawList& list, bool banner, const Overlays* overlays)
{
    m_canvas->draw_frame(list, banner, overlays);
    // SDL may queue drawing; the flush carries it out on the surface.
    SDL_RenderFlush(m_renderer);
}

void SoftwareCanvas::render_alone(const DrawList& list)
{
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    // Alpha 0 marks what no command touched.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    m_canvas->draw(list);
    SDL_RenderFlush(m_renderer);
}

int SoftwareCanvas::width() const { return m_surface->w; }
int SoftwareCanvas::height() const { return m_surface->h; }

std::uint32_t SoftwareCanvas::pixel(int x, int y) const
{
    // The pitch counts bytes, so the row is found before the cast to 32-bit pixels. x and y must
    // lie within the canvas.
    auto const* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

ErrorOr<void> SoftwareCanvas::save_png(const std::string& path) const
{
    if (IMG_SavePNG(m_surface, path.c_str()) != 0)
        return Error { "cannot write " + path + ": " + SDL_GetError() };
    return {};
}

std::string find_assets_folder(const std::string& given)
{
    if (!given.empty())
        return given;
    std::error_code error;
    // Linux's link to the running program; where it is missing, the error sends the search on to
    // the fallbacks.
    auto const self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error) {
        // A program at /usr/bin/app gives /usr/share/korvane, taken only if it holds assets.ini.
        auto const installed = self.parent_path().parent_path() / "share" / "korvane";
        if (std::filesystem::exists(installed / "assets.ini", error))
            return installed.string();
    }
#ifdef KORVANE_SOURCE_ASSETS
    return KORVANE_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}

#pragma once

#include "backends/desktop/canvas_renderer.h"
#include "platform/result.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace korvane {

// SDL_ttf's library, open for as long as this lives (it counts its users).
class TtfLibrary {
public:
    enum class Start { Now, Later };
    // Later: by start(), on the thread that will use SDL_ttf first.
    explicit TtfLibrary(Start = Start::Now);
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    void start();
    bool ok() const { return m_ok; }

private:
    bool m_ok { false };
};

// The canvas on a surface in memory, drawn by SDL's software renderer: no display needed.
class SoftwareCanvas {
public:
    static ErrorOr<std::unique_ptr<SoftwareCanvas>> create(const std::string& assets_folder);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    CanvasRenderer& renderer() { return *m_canvas; }

    // A whole frame, as the window shows it.
    void render(const DrawList&, bool banner = false, const Overlays* = nullptr);
    // Only the list's commands, on a transparent canvas: to see what each draws.
    void render_alone(const DrawList&);

    int width() const;
    int height() const;
    // The pixel as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    ErrorOr<void> save_png(const std::string& path) const;

private:
    SoftwareCanvas() = default;
    TtfLibrary m_ttf;
    SDL_Surface* m_surface { nullptr };
    SDL_Renderer* m_renderer { nullptr };
    std::unique_ptr<CanvasRenderer> m_canvas;
};

// Where the art is: a folder given, the installed one beside the executable, or the source tree's.
std::string find_assets_folder(const std::string& given);

}

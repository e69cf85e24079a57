#pragma once

#include "backends/desktop/canvas_renderer.h"
#include "backends/desktop/desktop_session.h"
#include "backends/desktop/software_canvas.h"

#include <cstdint>
#include <future>
#include <optional>

namespace korvane {

// The app's start and its first frame, and what that frame draws, on a thread
// of their own while the window is made. So the writes the start makes (the
// save file and the reminders, each flushed to disk), the SVGs' rasterising and
// the texts' and labels' rendering take none of the window's time, and the
// start's writes are done, as before, by the time the first frame is
// presented; the main thread only makes textures of the surfaces prepared and
// copies them. After the app's first frame the thread tells what it draws
// (first_frame_cache.h), and opens SDL_ttf and SDL_image (art_libraries.h) and
// starts SDL_ttf. Until finish() the session and the canvas are the thread's
// alone, and SDL_ttf too.
class StartAhead {
public:
    // When the libraries are opened: as soon as the app's first frame has run, or
    // once the scale is given, so that the thread leaves the cores to the window
    // and the X server until then.
    enum class Libraries { AfterFirstFrame, WithScale };
    StartAhead(DesktopSession&, CanvasRenderer&, TtfLibrary&, Libraries = Libraries::AfterFirstFrame);
    // Waits for the thread; a frame it was waiting for a scale for is not prepared.
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // Waits until the app has started and run its first frame: first_frame_content() of it.
    std::optional<std::uint64_t> first_frame_content();
    // The scale the first frame will be drawn at, once it is known; preparing
    // its drawing waits for it. Only the first call counts.
    void set_scale(double);
    // Waits until the app has started and run its first frame, and the
    // canvas has prepared it at the scale given.
    void finish();

private:
    std::shared_future<std::optional<std::uint64_t>> m_content;
    std::promise<double> m_scale;
    bool m_scale_given { false };
    std::future<void> m_done;
};

}

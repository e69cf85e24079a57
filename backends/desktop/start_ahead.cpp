#include "backends/desktop/start_ahead.h"

#include "backends/desktop/art_libraries.h"
#include "backends/desktop/first_frame_cache.h"

namespace korvane {

StartAhead::StartAhead(DesktopSession& session, CanvasRenderer& canvas, TtfLibrary& ttf, Libraries libraries)
{
    std::promise<std::optional<std::uint64_t>> content;
    m_content = content.get_future().share();
    m_done = std::async(std::launch::async,
        [&session, &canvas, &ttf, libraries, content = std::move(content), scale = m_scale.get_future()]() mutable {
            // The app's start first: opening the libraries at once slows SDL's own start on the main
            // thread, which loads libraries of its own then, by more than they take.
            session.start();
            session.frame();
            auto& platform = session.platform();
            auto const& list = session.app().runtime().draw_list();
            content.set_value(korvane::first_frame_content(list, platform.banner_shown(), platform.overlays(), canvas));
            auto const open_libraries = [&ttf] {
                open_art_libraries();
                ttf.start();
            };
            if (libraries == Libraries::AfterFirstFrame)
                open_libraries();
            double const at = scale.get();
            if (at <= 0)
                return;
            if (libraries == Libraries::WithScale)
                open_libraries();
            // The window's first frame has no ripple and no focus yet; the rest is as the loop draws it.
            canvas.set_viewport({ 0, 0, at });
            canvas.prepare_frame(list, platform.banner_shown(), &platform.overlays());
        });
}

StartAhead::~StartAhead()
{
    set_scale(0);
    if (m_done.valid())
        m_done.wait();
}

std::optional<std::uint64_t> StartAhead::first_frame_content() { return m_content.get(); }

void StartAhead::set_scale(double scale)
{
    if (m_scale_given)
        return;
    m_scale_given = true;
    m_scale.set_value(scale);
}

void StartAhead::finish() { m_done.get(); }

}

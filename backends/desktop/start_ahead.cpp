#include "backends/desktop/start_ahead.h"

#include "backends/desktop/art_libraries.h"

namespace korvane {

StartAhead::StartAhead(DesktopSession& session, CanvasRenderer& canvas, TtfLibrary& ttf)
{
    m_done = std::async(std::launch::async, [&session, &canvas, &ttf, scale = m_scale.get_future()]() mutable {
        // The app's start first: opening the libraries at once slows SDL's own start on the main
        // thread, which loads libraries of its own then, by more than they take.
        session.start();
        session.frame();
        open_art_libraries();
        ttf.start();
        double const at = scale.get();
        if (at <= 0)
            return;
        // The window's first frame has no ripple and no focus yet; the rest is as the loop draws it.
        canvas.set_viewport({ 0, 0, at });
        auto& platform = session.platform();
        canvas.prepare_frame(session.app().runtime().draw_list(), platform.banner_shown(), &platform.overlays());
    });
}

StartAhead::~StartAhead()
{
    set_scale(0);
    if (m_done.valid())
        m_done.wait();
}

void StartAhead::set_scale(double scale)
{
    if (m_scale_given)
        return;
    m_scale_given = true;
    m_scale.set_value(scale);
}

void StartAhead::finish() { m_done.get(); }

}

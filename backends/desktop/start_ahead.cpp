#include "backends/desktop/start_ahead.h"

namespace korvane {

StartAhead::StartAhead(DesktopSession& session, const AssetManifest& manifest, std::string folder)
{
    m_done = std::async(std::launch::async, [&session, &manifest, folder = std::move(folder), scale = m_scale.get_future()]() mutable {
        session.start();
        session.frame();
        double const at = scale.get();
        if (at <= 0)
            return std::vector<RasterisedArt> {};
        return rasterise(svg_frames_drawn(session.app().runtime().draw_list(), manifest, at), manifest, folder);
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

std::vector<RasterisedArt> StartAhead::finish() { return m_done.get(); }

}

/*
 * Decides whether a window frame differs from the last one presented, so that an unchanged screen
 * can be skipped. changes() first works out which frame of each image shows, then same() compares
 * that and the rest with stored copies. On a difference the copies are replaced, since WindowFrame
 * only refers to its list and overlays.
 */
#include "backends/desktop/presented_frame.h"

#include "backends/desktop/canvas_renderer.h"

#include <algorithm>

namespace korvane {

namespace {

bool same_place(const Viewport& a, const Viewport& b) { return a.x == b.x && a.y == b.y && a.scale == b.scale; }

// Compares the text alone: the notice's countdown alters nothing on screen and must not cause a
// redraw.
bool same_notice(const Notice* now, const std::optional<std::string>& then)
{
    return now ? then && now->text == *then : !then;
}

}

bool PresentedFrame::changes(const WindowFrame& frame, CanvasRenderer& renderer)
{
    // Filled before same() runs, which reads it. Commands other than images get 0, so indexes
    // match the command list.
    m_next_frames.clear();
    for (auto const& command : frame.list.commands()) {
        bool const image = command.kind == DrawCommand::Kind::Image;
        m_next_frames.push_back(image ? renderer.shown_frame(command.image, command.frame, frame.list.frame_number()) : 0);
    }
    if (m_valid && same(frame))
        return false;
    m_valid = true;
    m_list = frame.list;
    // The old vector becomes the next call's scratch space, which saves allocating.
    std::swap(m_frames, m_next_frames);
    m_banner = frame.banner;
    m_overlays = frame.overlays.stack();
    auto const* notice = frame.overlays.notice();
    m_notice = notice ? std::optional<std::string>(notice->text) : std::nullopt;
    auto const* storage = frame.overlays.storage_notice();
    m_storage = storage ? std::optional(*storage) : std::nullopt;
    m_ripple = frame.ripple;
    m_viewport = frame.viewport;
    m_focus = frame.focus;
    return true;
}

bool PresentedFrame::same(const WindowFrame& frame) const
{
    if (frame.banner != m_banner || frame.ripple != m_ripple || frame.focus != m_focus || !same_place(frame.viewport, m_viewport)
        || frame.overlays.stack() != m_overlays || !same_notice(frame.overlays.notice(), m_notice)
        || (frame.overlays.storage_notice() ? !m_storage || *frame.overlays.storage_notice() != *m_storage : m_storage.has_value()))
        return false;
    auto const now = frame.list.commands();
    auto const then = m_list.commands();
    // The sizes must match before std::equal, which takes no end for the second range.
    if (now.size() != then.size() || m_next_frames != m_frames)
        return false;
    return std::equal(now.begin(), now.end(), then.begin(), [&](const DrawCommand& a, const DrawCommand& b) {
        if (a.kind != b.kind || a.x != b.x || a.y != b.y)
            return false;
        if (a.kind == DrawCommand::Kind::Image)
            return a.image.text() == b.image.text();
        // Each command's text is looked up in the list it belongs to.
        return a.font == b.font && a.align == b.align && a.colour == b.colour && frame.list.text(a) == m_list.text(b);
    });
}

}

#include "backends/desktop/keyboard_focus.h"

#include "backends/desktop/letterbox.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr double ring_room = 6;

bool same_label(const DrawTarget& a, const DrawTarget& b)
{
    return a.image.empty() ? !a.caption.empty() && b.caption == a.caption.text() : b.image == a.image.text();
}

bool same_target(const DrawTarget& a, const DrawTarget& b) { return a.band == b.band && a.image == b.image.text() && a.caption == b.caption.text(); }

}

Rect on_canvas(const Band& band)
{
    double const left = std::max(band.left, 0.0);
    double const top = std::max(band.top, 0.0);
    double const right = std::min(band.right, canvas_width);
    double const bottom = std::min(band.bottom, canvas_height);
    return { left, top, std::max(0.0, right - left), std::max(0.0, bottom - top) };
}

std::optional<Point> tap_point(const Band& band)
{
    Rect const box = on_canvas(band);
    Point const middle { box.x + box.w / 2, box.y + box.h / 2 };
    if (box.w <= 0 || box.h <= 0 || !band.contains(middle))
        return std::nullopt;
    return middle;
}

FocusRing focus_ring(const DrawTarget& target, std::optional<Rect> image)
{
    Rect const inner = image && !target.image.empty() ? *image : on_canvas(target.band);
    double const left = std::max(0.0, inner.x - ring_room);
    double const top = std::max(0.0, inner.y - ring_room);
    double const right = std::min(canvas_width, inner.right() + ring_room);
    double const bottom = std::min(canvas_height, inner.bottom() + ring_room);
    return { { left, top, right - left, bottom - top }, target.lock };
}

void KeyboardFocus::update(std::span<const DrawTarget> targets)
{
    m_next.clear();
    for (auto const& target : targets) {
        if (tap_point(target.band))
            m_next.push_back(target);
    }
    std::stable_sort(m_next.begin(), m_next.end(), [](const DrawTarget& a, const DrawTarget& b) {
        Rect const ra = on_canvas(a.band);
        Rect const rb = on_canvas(b.band);
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    std::optional<std::size_t> next_focus;
    if (m_focus) {
        DrawTarget const& was = m_targets[*m_focus];
        auto found = std::find_if(m_next.begin(), m_next.end(), [&](auto const& t) { return same_target(was, t); });
        if (found == m_next.end())
            found = std::find_if(m_next.begin(), m_next.end(), [&](auto const& t) { return same_label(was, t); });
        if (found != m_next.end())
            next_focus = static_cast<std::size_t>(found - m_next.begin());
    }
    std::swap(m_targets, m_next);
    m_focus = next_focus;
}

std::optional<Point> KeyboardFocus::key(Key key)
{
    std::size_t const count = m_targets.size();
    switch (key) {
    case Key::Tab:
    case Key::BackTab:
        if (count > 0)
            m_focus = next_in_round(m_focus, count, key);
        return std::nullopt;
    case Key::Enter:
    case Key::Space:
        if (!m_focus || m_targets[*m_focus].lock == TargetLock::Held)
            return std::nullopt;
        return tap_point(m_targets[*m_focus].band);
    default:
        return std::nullopt;
    }
}

}

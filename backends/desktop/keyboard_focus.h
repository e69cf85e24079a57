#pragma once

#include "runtime/draw_list.h"
#include "backends/desktop/overlays.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

// A band cut to the canvas: a band with open sides ends at the canvas's edges.
Rect on_canvas(const Band&);
// Where a key press taps a band: the middle of its part on the canvas, a point
// the band holds strictly; none when no part of it is on the canvas.
std::optional<Point> tap_point(const Band&);

// The ring around the focused place, as the window draws it.
struct FocusRing {
    Rect box;
    TargetLock lock { TargetLock::Open };
    bool operator==(const FocusRing&) const = default;
};
// What the ring goes around: the image's box as drawn (`image`, for an image
// target), else the band, with a little room, on the canvas.
FocusRing focus_ring(const DrawTarget&, std::optional<Rect> image);

// The keyboard's place among the frame's tap targets: Tab and Shift+Tab go
// through them top to bottom, then left to right, and round; Enter or Space
// taps the focused one unless its screen holds its taps.
class KeyboardFocus {
public:
    // The targets of the frame just run. Focus stays on its target, or on a new
    // screen goes to the target with the same image or caption, or is cleared.
    void update(std::span<const DrawTarget>);
    // Where a key taps the canvas, if it does.
    std::optional<Point> key(Key);

    // The keyboard went elsewhere, such as to the storage card.
    void clear() { m_focus.reset(); }
    // The keyboard came to the `index`th target in focus order.
    void focus_at(std::size_t index) { m_focus = index; }

    const DrawTarget* focused() const { return m_focus ? &m_targets[*m_focus] : nullptr; }
    std::span<const DrawTarget> order() const { return m_targets; }

private:
    std::vector<DrawTarget> m_targets; // in focus order, only those on the canvas
    std::vector<DrawTarget> m_next;
    std::optional<std::size_t> m_focus;
};

}

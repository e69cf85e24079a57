#pragma once

#include "runtime/draw_list.h"
#include "backends/desktop/keyboard_focus.h"
#include "backends/desktop/letterbox.h"
#include "backends/desktop/overlays.h"
#include "backends/desktop/tap_ripple.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

class CanvasRenderer;

// Everything one frame of the window shows.
struct WindowFrame {
    const DrawList& list;
    bool banner { false };
    const Overlays& overlays;
    std::optional<TapRipple> ripple;
    Viewport viewport;
    std::optional<FocusRing> focus;
};

// What the window presented last. A frame that would show the same again is
// neither drawn nor presented: the app's frames still run at 30 a second, but
// a screen that stands still costs next to nothing.
class PresentedFrame {
public:
    // Whether the frame shows anything other than what was presented last (an
    // animated image counts by the frame of it that shows); when it does, it
    // is taken as presented.
    bool changes(const WindowFrame&, CanvasRenderer&);
    // The window lost what it showed (uncovered, resized): the next frame is presented.
    void forget() { m_valid = false; }

private:
    bool same(const WindowFrame&) const;

    bool m_valid { false };
    DrawList m_list;
    std::vector<int> m_frames; // the image frame each command of m_list showed
    std::vector<int> m_next_frames;
    bool m_banner { false };
    std::vector<Overlay> m_overlays;
    std::optional<std::string> m_notice;
    std::optional<StorageNotice> m_storage;
    std::optional<TapRipple> m_ripple;
    Viewport m_viewport;
    std::optional<FocusRing> m_focus;
};

}

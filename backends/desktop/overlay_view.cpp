// How the desktop draws what it shows over the app: the banner strip, the overlays and a tap's ripple.
#include "backends/desktop/canvas_renderer.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr Colour ink { 28, 30, 36 };
constexpr Colour muted { 110, 114, 124 };
constexpr Colour key_fill { 233, 236, 242 };
constexpr Colour field_fill { 241, 243, 247 };
constexpr Colour advert_fill { 30, 32, 40 };
constexpr Colour advert_card { 46, 50, 62 };
constexpr int label_font = 2;
constexpr Colour focus_ink { 24, 44, 120 };
constexpr Colour held_ink { 150, 154, 164 };
constexpr Colour note_ink { 206, 209, 216 };
constexpr Colour warning_ink { 178, 34, 34 };

// The keyboard's ring around a dialog's or the storage card's button.
FocusRing button_ring(Rect r) { return { { r.x - 6, r.y - 6, r.w + 12, r.h + 12 }, TargetLock::Open }; }

}

void CanvasRenderer::draw_banner()
{
    fill({ 0, banner_top, canvas_width, canvas_height - banner_top }, { 226, 229, 235 });
    fill_rounded({ 16, banner_top + 12, canvas_width - 32, canvas_height - banner_top - 24 }, 14, { 246, 247, 250 });
    double const h = line_height(3);
    text(3, canvas_width / 2, banner_top + (canvas_height - banner_top - h) / 2, Align::Center, muted, "Ad banner (placeholder)");
}

void CanvasRenderer::draw_overlays(const Overlays& overlays)
{
    if (auto const* storage = overlays.storage_notice())
        draw_storage_notice(*storage);
    for (auto const& overlay : overlays.stack()) {
        OverlayLayout const layout = layout_overlay(overlay, *this);
        bool const advert = overlay.kind == OverlayKind::Interstitial;
        double const line_h = line_height(layout.font);
        if (advert) {
            fill(layout.panel, advert_fill);
            fill_rounded({ 48, 300, canvas_width - 96, 340 }, 28, advert_card);
        } else {
            fill({ 0, 0, canvas_width, canvas_height }, colours::black, 110);
            fill_rounded(layout.panel, 28, colours::white);
        }
        // The advert's first line is its heading, in the title font.
        double y = layout.text_top;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            int const line_font = i == 0 && advert ? 1 : layout.font;
            text(line_font, canvas_width / 2, y, Align::Center, advert ? colours::white : ink, layout.lines[i]);
            y += line_font == layout.font ? line_h : line_height(line_font);
        }
        if (layout.entry) {
            Rect const field = *layout.entry;
            fill_rounded(field, 16, field_fill);
            text(label_font, canvas_width / 2, field.y + (field.h - line_height(label_font)) / 2, Align::Center,
                overlay.entry_fresh ? accent() : ink, overlay.entry);
        }
        if (layout.hint_row && !layout.hint.empty())
            text(layout.font, canvas_width / 2, layout.hint_row->y, Align::Center, layout.hint_warns ? warning_ink : muted, layout.hint);
        for (auto const& button : layout.buttons) {
            Colour const fill_colour = button.primary ? accent() : (advert ? colours::white : key_fill);
            Colour const label_colour = button.primary ? colours::white : ink;
            fill_rounded(button.rect, advert ? button.rect.h / 2 : 18, fill_colour, button.enabled ? 255 : 90);
            text(label_font, button.rect.x + button.rect.w / 2, button.rect.y + (button.rect.h - line_height(label_font)) / 2,
                Align::Center, button.enabled ? label_colour : muted, button.label);
            if (overlay.focus == button.control)
                draw_focus_ring(button_ring(button.rect));
        }
    }
    if (auto const* notice = overlays.notice())
        draw_notice(*notice);
}

void CanvasRenderer::draw_notice(const Notice& notice)
{
    int const font = 3;
    double const h = line_height(font);
    double const w = std::min(canvas_width - 32, text_width(font, notice.text) + 48);
    // Over the banner strip, where it hides none of the app's controls.
    Rect const pill { (canvas_width - w) / 2, banner_top + (canvas_height - banner_top - h - 24) / 2, w, h + 24 };
    fill_rounded(pill, pill.h / 2, ink, 235);
    text(font, canvas_width / 2, pill.y + 12, Align::Center, colours::white, notice.text);
}

// A dark card like the passing notice, so that it reads as the app's own word beside its screens.
void CanvasRenderer::draw_storage_notice(const StorageNotice& notice)
{
    StorageNoticeLayout const layout = layout_storage_notice(notice, *this);
    fill_rounded(layout.card, 24, ink);
    double y = layout.text_top;
    for (auto const& line : layout.headline) {
        text(layout.headline_font, layout.card.x + 20, y, Align::Left, colours::white, line);
        y += line_height(layout.headline_font);
    }
    y = layout.note_top;
    for (auto const& line : layout.note) {
        text(layout.note_font, layout.card.x + 20, y, Align::Left, note_ink, line);
        y += line_height(layout.note_font);
    }
    for (auto const& button : layout.buttons) {
        fill_rounded(button.rect, 18, button.primary ? accent() : key_fill);
        text(label_font, button.rect.x + button.rect.w / 2, button.rect.y + (button.rect.h - line_height(label_font)) / 2, Align::Center,
            button.primary ? colours::white : ink, choice_label(button.choice));
        if (notice.focus == button.choice)
            draw_focus_ring(button_ring(button.rect));
    }
}

// A dark outline with a white inner edge, which shows on light and dark art alike;
// grey while the screen still holds its taps.
void CanvasRenderer::draw_focus_ring(const FocusRing& ring)
{
    Rect const b = ring.box;
    outline_rounded(b, 20, 3, ring.lock == TargetLock::Open ? focus_ink : held_ink);
    outline_rounded({ b.x + 3, b.y + 3, b.w - 6, b.h - 6 }, 17, 2, colours::white);
}

FocusRing CanvasRenderer::focus_ring(const DrawTarget& target) const
{
    return korvane::focus_ring(target, target.image.empty() ? std::nullopt : std::optional(image_box(target.image, target.x, target.y)));
}

void CanvasRenderer::draw_ripple(const TapRipple& ripple)
{
    double const r = ripple.radius();
    fill_rounded({ ripple.at.x - r, ripple.at.y - r, 2 * r, 2 * r }, r, accent(), ripple.alpha());
}

}

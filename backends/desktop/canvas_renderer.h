#pragma once

#include "backends/desktop/art_rasteriser.h"
#include "backends/desktop/keyboard_focus.h"
#include "backends/assets/asset_manifest.h"
#include "backends/desktop/letterbox.h"
#include "backends/desktop/overlays.h"
#include "backends/desktop/tap_ripple.h"
#include "runtime/draw_list.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _TTF_Font;

namespace korvane {

// Draws the app's draw list, and what the platform shows over it, through an
// SDL renderer: a window's, or a software one on a surface for PNG files.
// Art and text are rasterised at the viewport's scale, so they stay sharp in
// any window size. Nothing is rasterised before a frame draws it: a font is
// opened when a text first needs it, and an image's frames one by one as they
// are shown; load_pending() brings in the rest of what has been shown, between
// frames.
class CanvasRenderer final : public TextMeasure {
public:
    // The renderer may come later, by set_renderer(), when the first frame is prepared without it.
    CanvasRenderer(SDL_Renderer*, AssetManifest, std::string assets_folder);
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Only before anything is drawn with one.
    void set_renderer(SDL_Renderer* renderer) { m_renderer = renderer; }

    // A new scale drops the rasterised art and text and closes the fonts, to be opened anew at it.
    void set_viewport(Viewport);
    const Viewport& viewport() const { return m_view; }

    // A whole frame: bars, the canvas background, the draw list, the banner strip, the keyboard's focus, the overlays, a tap's ripple.
    void draw_frame(const DrawList&, bool banner, const Overlays*, const TapRipple* = nullptr, const FocusRing* = nullptr);
    // What draw_frame would draw, made as surfaces: the fonts it uses opened, its pictures
    // rasterised and labelled, its texts and rounded boxes; draw_frame then only makes them
    // into textures and copies them. Touches no renderer, so that it can run on another
    // thread while the window is made, as long as nothing else uses this meanwhile.
    void prepare_frame(const DrawList&, bool banner, const Overlays*, const TapRipple* = nullptr, const FocusRing* = nullptr);
    // Only the draw list's commands, over whatever is there.
    void draw(const DrawList&);
    void draw_banner();
    void draw_overlays(const Overlays&);
    void draw_notice(const Notice&);
    void draw_storage_notice(const StorageNotice&);
    void draw_ripple(const TapRipple&);
    void draw_focus_ring(const FocusRing&);
    // The ring around a target of the draw list.
    FocusRing focus_ring(const DrawTarget&) const;

    // Drawing in canvas units.
    void fill(Rect, Colour, std::uint8_t alpha = 255);
    void fill_rounded(Rect, double radius, Colour, std::uint8_t alpha = 255);
    // Only the edge of a rounded rectangle, `thickness` wide, inside the rectangle.
    void outline_rounded(Rect, double radius, double thickness, Colour);
    void text(int font, double x, double y, Align, Colour, std::string_view text);
    void image(std::string_view name, int frame, double x, double y, std::uint64_t frame_number);

    double text_width(int font, std::string_view line) const override;
    double line_height(int font) const override;
    // The box a text of the draw list takes, in canvas units.
    Rect text_box(int font, double x, double y, Align, std::string_view text) const;
    // The size an image is drawn at; an image the art lacks gets a placeholder's size.
    Rect image_box(std::string_view name, double x, double y) const;
    // The frame of an image that a draw at this frame number shows: an animated one moves on with time.
    int shown_frame(std::string_view name, int frame, std::uint64_t frame_number);
    // Whether the art has the image, with every frame loadable.
    bool has_image(std::string_view name);
    int frame_count(std::string_view name);

    // Opens one font not opened yet, or rasterises one frame not shown yet of an image drawn
    // before; false when nothing is left to load.
    bool load_pending();

    Colour background() const;
    Colour accent() const;
    const AssetManifest& manifest() const { return m_manifest; }
    // The files a draw of this list reads: the manifest, the fonts (the art's and the faces
    // standing in for them) and the file of each picture's frame shown.
    std::vector<std::string> files_read(const DrawList&);
    // What went wrong loading the art, if anything, for the debug log.
    const std::vector<std::string>& problems() const { return m_problems; }
    // How many pictures, texts and rounded boxes have been made as surfaces so far.
    std::size_t surfaces_made() const { return m_surfaces_made; }

private:
    // The list and what the window lays over it, in order, at the current pass.
    void draw_layers(const DrawList&, bool banner, const Overlays*, const TapRipple*, const FocusRing*);
    // Drawing copies to the renderer; preparing only makes the surfaces it would copy from.
    enum class Pass { Draw, Prepare };
    struct Frame {
        SDL_Texture* texture { nullptr }; // none when it could not be made
        bool loaded { false };
        SurfacePtr ready; // made by prepare_frame, its texture not yet
    };
    struct Sprite {
        std::vector<Frame> frames;
        double width { 0 };
        double height { 0 };
        double fps { 8 };
        bool complete { true };
    };
    struct CachedText {
        SDL_Texture* texture { nullptr };
        int width { 0 };
        int height { 0 };
        std::uint64_t last_used { 0 };
        SurfacePtr ready;
    };
    struct RoundedBox {
        SDL_Texture* texture { nullptr };
        SurfacePtr ready;
    };
    struct TextKey {
        int font;
        Colour colour;
        std::string text;
    };
    struct TextKeyView {
        int font;
        Colour colour;
        std::string_view text;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(const TextKeyView&) const;
        std::size_t operator()(const TextKey& key) const { return (*this)(TextKeyView { key.font, key.colour, key.text }); }
    };
    struct TextEqual {
        using is_transparent = void;
        template<typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return a.font == b.font && a.colour == b.colour && std::string_view(a.text) == std::string_view(b.text);
        }
    };

    void close_fonts();
    void drop_rasterised();
    void evict_unused_texts();
    Sprite& sprite(std::string_view name);
    SDL_Texture* frame_texture(std::string_view name, Sprite&, int index);
    SDL_Texture* load_frame(std::string_view name, Sprite&, int index);
    SurfacePtr frame_surface(std::string_view name, Sprite&, int index);
    // The texture of a surface made ahead, which it then lets go of: blended, and scaled as asked.
    enum class Scaling { RendererDefault, Linear };
    SDL_Texture* upload(SurfacePtr& ready, Scaling = Scaling::RendererDefault);
    void rasterise_ahead(const DrawList&);
    // What was rasterised ahead for a frame, the surface none when it failed; nothing when it was not.
    std::optional<SurfacePtr> take_ahead(const ArtRequest&);
    SDL_Surface* placeholder_surface(std::string_view name, int width, int height);
    void bake_label(SDL_Surface*, const SpriteSpec&);
    const CachedText* line_texture(int font, Colour, std::string_view line);
    using RoundedKey = std::array<int, 6>;
    void rounded(Rect, double radius, Colour, std::uint8_t alpha, int thickness);
    SDL_Texture* rounded_texture(int width, int height, int radius, Colour, std::uint8_t alpha, int thickness);
    _TTF_Font* font(int index) const;

    SDL_Renderer* m_renderer;
    AssetManifest m_manifest;
    std::string m_folder;
    Viewport m_view;
    // Opened on first use, which may be a measurement (const).
    mutable std::array<_TTF_Font*, 5> m_fonts {};
    mutable std::array<bool, 5> m_fonts_tried {};
    std::map<std::string, Sprite, std::less<>> m_sprites;
    int m_frames_pending { 0 }; // frames of m_sprites not loaded yet
    std::vector<RasterisedArt> m_ahead;
    std::unordered_map<TextKey, CachedText, TextHash, TextEqual> m_texts;
    std::map<RoundedKey, RoundedBox> m_rounded;
    std::uint64_t m_draws { 0 };
    Pass m_pass { Pass::Draw };
    std::size_t m_surfaces_made { 0 };
    mutable std::vector<std::string> m_problems;
};

}

#include "backends/desktop/canvas_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvane {

namespace {

// The faces used when the art names no font.
constexpr std::array<const char*, 2> fallback_faces { "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" };

// SDL takes a texture that is not there as an error, which it keeps for the thread: on a thread
// SDL did not make, for good. A frame or text only prepared has none yet.
void destroy(SDL_Texture* texture)
{
    if (texture)
        SDL_DestroyTexture(texture);
}

constexpr double placeholder_width = 400;
constexpr double placeholder_height = 64;
constexpr Colour default_background { 255, 255, 255 };
constexpr Colour default_accent { 76, 95, 213 };
constexpr Colour letterbox_colour { 24, 26, 32 };
// Texts not drawn for this many frames give their textures back.
constexpr std::uint64_t text_keep_frames = 240;

SDL_Color sdl_colour(Colour c) { return SDL_Color { c.r, c.g, c.b, 255 }; }

Colour mix(Colour a, Colour b, double t)
{
    auto channel = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return { channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b) };
}

// How much of each pixel lies inside a rounded rectangle w x h centred in a
// width x height box. Each column's and row's distance past the straight
// edges is found once; only pixels past both, in the corners, take a square
// root (elsewhere one distance is zero, and the root of a square is exact).
class RoundedCoverage {
public:
    RoundedCoverage(int width, int height, double w, double h, double radius)
        : m_r(std::min(radius, std::min(w, h) / 2.0))
        , m_dx(beyond(width, w))
        , m_dy(beyond(height, h))
    {
    }

    double at(int x, int y) const
    {
        double const dx = m_dx[static_cast<size_t>(x)];
        double const dy = m_dy[static_cast<size_t>(y)];
        double const distance = dx == 0 ? dy : dy == 0 ? dx : std::sqrt(dx * dx + dy * dy);
        return std::clamp(m_r - distance + 0.5, 0.0, 1.0);
    }

private:
    std::vector<double> beyond(int pixels, double size) const
    {
        std::vector<double> distances(static_cast<size_t>(pixels));
        for (int i = 0; i < pixels; ++i)
            distances[static_cast<size_t>(i)] = std::max(0.0, std::fabs(i + 0.5 - pixels / 2.0) - (size / 2.0 - m_r));
        return distances;
    }

    double m_r;
    std::vector<double> m_dx;
    std::vector<double> m_dy;
};

// An antialiased rounded rectangle, its coverage in the alpha channel: filled,
// or only its edge `thickness` pixels wide.
SDL_Surface* rounded_mask(int width, int height, int radius, Colour colour, std::uint8_t opacity = 255, int thickness = 0)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    RoundedCoverage const outer(width, height, width, height, radius);
    std::optional<RoundedCoverage> inner;
    if (thickness > 0)
        inner.emplace(width, height, std::max(0, width - 2 * thickness), std::max(0, height - 2 * thickness), std::max(0, radius - thickness));
    std::uint32_t const rgb = (std::uint32_t(colour.r) << 16) | (std::uint32_t(colour.g) << 8) | colour.b;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            double coverage = outer.at(x, y);
            if (inner)
                coverage *= 1 - inner->at(x, y);
            auto const alpha = coverage == 1 ? std::uint32_t(opacity) : static_cast<std::uint32_t>(std::lround(coverage * opacity));
            row[x] = (alpha << 24) | rgb;
        }
    }
    return surface;
}

}

std::size_t CanvasRenderer::TextHash::operator()(const TextKeyView& key) const
{
    std::size_t const colour = (std::size_t(key.colour.r) << 16) | (std::size_t(key.colour.g) << 8) | key.colour.b;
    return std::hash<std::string_view> {}(key.text) ^ (colour * 0x9E3779B97F4A7C15ull) ^ std::size_t(key.font);
}

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, AssetManifest manifest, std::string assets_folder)
    : m_renderer(renderer)
    , m_manifest(std::move(manifest))
    , m_folder(std::move(assets_folder))
{
}

CanvasRenderer::~CanvasRenderer()
{
    drop_rasterised();
    close_fonts();
}

void CanvasRenderer::set_viewport(Viewport view)
{
    bool const rescaled = std::fabs(view.scale - m_view.scale) > 1e-9;
    m_view = view;
    if (rescaled) {
        drop_rasterised();
        close_fonts();
    }
}

void CanvasRenderer::close_fonts()
{
    for (auto& f : m_fonts) {
        if (f)
            TTF_CloseFont(f);
        f = nullptr;
    }
    m_fonts_tried = {};
}

void CanvasRenderer::drop_rasterised()
{
    for (auto& [name, sprite] : m_sprites) {
        for (auto const& frame : sprite.frames)
            destroy(frame.texture);
    }
    m_sprites.clear();
    m_frames_pending = 0;
    for (auto& [key, text] : m_texts)
        destroy(text.texture);
    m_texts.clear();
    for (auto& [key, box] : m_rounded)
        destroy(box.texture);
    m_rounded.clear();
}

_TTF_Font* CanvasRenderer::font(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fonts.size()))
        index = 3;
    auto const i = static_cast<size_t>(index);
    if (m_fonts_tried[i])
        return m_fonts[i];
    m_fonts_tried[i] = true;
    auto const& entry = m_manifest.fonts[i];
    int const size = to_pixels(entry.size > 0 ? entry.size : fallback_font_sizes[i], m_view.scale);
    if (!entry.file.empty()) {
        m_fonts[i] = TTF_OpenFont((m_folder + "/" + entry.file).c_str(), size);
        if (!m_fonts[i])
            m_problems.push_back("font " + std::to_string(i) + ": " + SDL_GetError());
    }
    if (!m_fonts[i])
        m_fonts[i] = TTF_OpenFont(fallback_faces[i < 3 ? 0 : 1], size);
    if (m_fonts[i])
        TTF_SetFontHinting(m_fonts[i], TTF_HINTING_LIGHT);
    else
        m_problems.push_back("font " + std::to_string(i) + ": no face to draw it with");
    return m_fonts[i];
}

bool CanvasRenderer::load_pending()
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (!m_fonts_tried[i]) {
            font(static_cast<int>(i));
            return true;
        }
    }
    if (m_frames_pending == 0)
        return false;
    for (auto& [name, art] : m_sprites) {
        for (size_t i = 0; i < art.frames.size(); ++i) {
            if (!art.frames[i].loaded) {
                load_frame(name, art, static_cast<int>(i));
                return true;
            }
        }
    }
    return false;
}

Colour CanvasRenderer::background() const { return m_manifest.background.value_or(default_background); }
Colour CanvasRenderer::accent() const { return m_manifest.accent.value_or(default_accent); }

void CanvasRenderer::prepare_frame(const DrawList& list, bool banner, const Overlays* overlays, const TapRipple* ripple, const FocusRing* focus)
{
    m_pass = Pass::Prepare;
    draw_frame(list, banner, overlays, ripple, focus);
    m_pass = Pass::Draw;
}

void CanvasRenderer::draw_frame(const DrawList& list, bool banner, const Overlays* overlays, const TapRipple* ripple, const FocusRing* focus)
{
    if (m_pass == Pass::Prepare) {
        draw_layers(list, banner, overlays, ripple, focus);
        return;
    }
    SDL_Rect const canvas { static_cast<int>(std::lround(m_view.x)), static_cast<int>(std::lround(m_view.y)),
        to_pixels(canvas_width, m_view.scale), to_pixels(canvas_height, m_view.scale) };
    // The bars beside the canvas; the canvas itself is painted over whole just below.
    int output_w = 0;
    int output_h = 0;
    SDL_GetRendererOutputSize(m_renderer, &output_w, &output_h);
    SDL_Rect const bars[4] = { { 0, 0, output_w, canvas.y }, { 0, canvas.y + canvas.h, output_w, output_h - canvas.y - canvas.h },
        { 0, canvas.y, canvas.x, canvas.h }, { canvas.x + canvas.w, canvas.y, output_w - canvas.x - canvas.w, canvas.h } };
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, letterbox_colour.r, letterbox_colour.g, letterbox_colour.b, 255);
    for (auto const& bar : bars) {
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(m_renderer, &bar);
    }
    SDL_RenderSetClipRect(m_renderer, &canvas);
    fill({ 0, 0, canvas_width, canvas_height }, background());
    draw_layers(list, banner, overlays, ripple, focus);
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void CanvasRenderer::draw_layers(const DrawList& list, bool banner, const Overlays* overlays, const TapRipple* ripple, const FocusRing* focus)
{
    draw(list);
    if (banner)
        draw_banner();
    if (focus)
        draw_focus_ring(*focus);
    if (overlays)
        draw_overlays(*overlays);
    if (ripple)
        draw_ripple(*ripple);
}

void CanvasRenderer::draw(const DrawList& list)
{
    ++m_draws;
    rasterise_ahead(list);
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text)
            text(command.font, command.x, command.y, command.align, command.colour, list.text(command));
        else
            image(command.image, command.frame, command.x, command.y, list.frame_number());
    }
    // What was rasterised ahead and not drawn was for another scale.
    m_ahead.clear();
    if (m_draws % text_keep_frames == 0)
        evict_unused_texts();
}

// Rasterising a picture takes most of a frame's first drawing; the pictures a
// frame shows that are not in yet are rasterised together on a few threads,
// and made into textures here as the frame draws them.
void CanvasRenderer::rasterise_ahead(const DrawList& list)
{
    auto requests = svg_frames_drawn(list, m_manifest, m_view.scale);
    std::erase_if(requests, [this](const ArtRequest& request) {
        auto found = m_sprites.find(request.sprite);
        if (found != m_sprites.end()) {
            auto const& frame = found->second.frames.at(static_cast<size_t>(request.frame));
            if (frame.loaded || frame.ready)
                return true;
        }
        return std::any_of(m_ahead.begin(), m_ahead.end(), [&](const RasterisedArt& art) { return art.request == request; });
    });
    if (requests.size() > 1) {
        for (auto& art : rasterise(std::move(requests), m_manifest, m_folder))
            m_ahead.push_back(std::move(art));
    }
}

std::optional<SurfacePtr> CanvasRenderer::take_ahead(const ArtRequest& request)
{
    auto found = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const RasterisedArt& art) { return art.request == request; });
    if (found == m_ahead.end())
        return std::nullopt;
    SurfacePtr surface = std::move(found->surface);
    m_ahead.erase(found);
    return surface;
}

void CanvasRenderer::evict_unused_texts()
{
    std::erase_if(m_texts, [this](auto& entry) {
        if (entry.second.last_used + text_keep_frames >= m_draws)
            return false;
        destroy(entry.second.texture);
        return true;
    });
}

void CanvasRenderer::fill(Rect rect, Colour colour, std::uint8_t alpha)
{
    if (m_pass == Pass::Prepare)
        return;
    SDL_Rect const pixels { static_cast<int>(std::lround(m_view.x + rect.x * m_view.scale)),
        static_cast<int>(std::lround(m_view.y + rect.y * m_view.scale)), to_pixels(rect.w, m_view.scale),
        to_pixels(rect.h, m_view.scale) };
    SDL_SetRenderDrawBlendMode(m_renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, colour.r, colour.g, colour.b, alpha);
    SDL_RenderFillRect(m_renderer, &pixels);
}

// The colour is baked into the texture: SDL's software blits are much faster without a colour mod.
SDL_Texture* CanvasRenderer::rounded_texture(int width, int height, int radius, Colour colour, std::uint8_t alpha, int thickness)
{
    RoundedKey const key { width, height, radius, (int(colour.r) << 16) | (int(colour.g) << 8) | colour.b, alpha, thickness };
    auto found = m_rounded.find(key);
    if (found == m_rounded.end()) {
        found = m_rounded.emplace(key, RoundedBox { nullptr, SurfacePtr(rounded_mask(width, height, radius, colour, alpha, thickness)) }).first;
        ++m_surfaces_made;
    }
    RoundedBox& box = found->second;
    if (box.ready && m_pass == Pass::Draw)
        box.texture = upload(box.ready);
    return box.texture;
}

SDL_Texture* CanvasRenderer::upload(SurfacePtr& ready, Scaling scaling)
{
    SDL_Texture* texture = ready ? SDL_CreateTextureFromSurface(m_renderer, ready.get()) : nullptr;
    ready.reset();
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (scaling == Scaling::Linear)
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

void CanvasRenderer::fill_rounded(Rect rect, double radius, Colour colour, std::uint8_t alpha) { rounded(rect, radius, colour, alpha, 0); }

void CanvasRenderer::outline_rounded(Rect rect, double radius, double thickness, Colour colour)
{
    rounded(rect, radius, colour, 255, to_pixels(thickness, m_view.scale));
}

void CanvasRenderer::rounded(Rect rect, double radius, Colour colour, std::uint8_t alpha, int thickness)
{
    int const w = to_pixels(rect.w, m_view.scale);
    int const h = to_pixels(rect.h, m_view.scale);
    SDL_Texture* texture = rounded_texture(w, h, to_pixels(radius, m_view.scale), colour, alpha, thickness);
    if (!texture)
        return;
    SDL_Rect const target { static_cast<int>(std::lround(m_view.x + rect.x * m_view.scale)),
        static_cast<int>(std::lround(m_view.y + rect.y * m_view.scale)), w, h };
    SDL_RenderCopy(m_renderer, texture, nullptr, &target);
}

const CanvasRenderer::CachedText* CanvasRenderer::line_texture(int font_index, Colour colour, std::string_view line)
{
    auto found = m_texts.find(TextKeyView { font_index, colour, line });
    if (found == m_texts.end()) {
        TTF_Font* face = font(font_index);
        if (!face)
            return nullptr;
        TextKey key { font_index, colour, std::string(line) };
        CachedText cached;
        cached.ready.reset(TTF_RenderUTF8_Blended(face, key.text.c_str(), sdl_colour(colour)));
        if (cached.ready) {
            cached.width = cached.ready->w;
            cached.height = cached.ready->h;
        }
        ++m_surfaces_made;
        found = m_texts.emplace(std::move(key), std::move(cached)).first;
    }
    CachedText& cached = found->second;
    cached.last_used = m_draws;
    if (cached.ready && m_pass == Pass::Draw)
        cached.texture = upload(cached.ready);
    return cached.texture ? &cached : nullptr;
}

void CanvasRenderer::text(int font_index, double x, double y, Align align, Colour colour, std::string_view text)
{
    TTF_Font* face = font(font_index);
    if (!face)
        return;
    int const skip = TTF_FontLineSkip(face);
    double const left = m_view.x + x * m_view.scale;
    double const top = m_view.y + y * m_view.scale;
    for_each_line(text, [&](int index, std::string_view line) {
        if (line.empty())
            return;
        auto const* cached = line_texture(font_index, colour, line);
        if (!cached)
            return;
        double const line_left = align == Align::Center ? left - cached->width / 2.0 : left;
        SDL_Rect const target { static_cast<int>(std::lround(line_left)), static_cast<int>(std::lround(top)) + index * skip,
            cached->width, cached->height };
        SDL_RenderCopy(m_renderer, cached->texture, nullptr, &target);
    });
}

double CanvasRenderer::text_width(int font_index, std::string_view line) const
{
    TTF_Font* face = font(font_index);
    if (!face || line.empty())
        return 0;
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(face, std::string(line).c_str(), &w, &h);
    return w / m_view.scale;
}

double CanvasRenderer::line_height(int font_index) const
{
    TTF_Font* face = font(font_index);
    return face ? TTF_FontLineSkip(face) / m_view.scale : 0;
}

Rect CanvasRenderer::text_box(int font_index, double x, double y, Align align, std::string_view text) const
{
    TTF_Font* face = font(font_index);
    if (!face)
        return { x, y, 0, 0 };
    double width = 0;
    int lines = 0;
    for_each_line(text, [&](int, std::string_view line) {
        width = std::max(width, text_width(font_index, line));
        ++lines;
    });
    double const height = ((lines - 1) * TTF_FontLineSkip(face) + TTF_FontHeight(face)) / m_view.scale;
    return { align == Align::Center ? x - width / 2 : x, y, width, height };
}

CanvasRenderer::Sprite& CanvasRenderer::sprite(std::string_view name)
{
    auto found = m_sprites.find(name);
    if (found != m_sprites.end())
        return found->second;
    Sprite art;
    auto const* entry = m_manifest.sprite(name);
    art.width = entry ? entry->width : placeholder_width;
    art.height = entry ? entry->height : placeholder_height;
    art.fps = entry ? entry->fps : 8;
    // An image the art lacks, or one with no frames, shows one placeholder.
    art.complete = entry && !entry->frames.empty();
    art.frames.resize(art.complete ? entry->frames.size() : 1);
    m_frames_pending += static_cast<int>(art.frames.size());
    return m_sprites.emplace(std::string(name), std::move(art)).first->second;
}

bool CanvasRenderer::has_image(std::string_view name)
{
    if (!m_manifest.sprite(name))
        return false;
    Sprite& art = sprite(name);
    for (int i = 0; i < static_cast<int>(art.frames.size()); ++i)
        frame_texture(name, art, i);
    return art.complete;
}

int CanvasRenderer::frame_count(std::string_view name) { return static_cast<int>(sprite(name).frames.size()); }

Rect CanvasRenderer::image_box(std::string_view name, double x, double y) const
{
    auto const* entry = m_manifest.sprite(name);
    double const w = entry ? entry->width : placeholder_width;
    double const h = entry ? entry->height : placeholder_height;
    return { x - w / 2, y - h / 2, w, h };
}

SDL_Texture* CanvasRenderer::frame_texture(std::string_view name, Sprite& art, int index)
{
    auto const& frame = art.frames[static_cast<size_t>(index)];
    return frame.loaded ? frame.texture : load_frame(name, art, index);
}

SDL_Texture* CanvasRenderer::load_frame(std::string_view name, Sprite& art, int index)
{
    Frame& frame = art.frames[static_cast<size_t>(index)];
    if (!frame.ready)
        frame.ready = frame_surface(name, art, index);
    if (m_pass == Pass::Prepare)
        return nullptr;
    SDL_Texture* texture = upload(frame.ready, Scaling::Linear);
    frame = { texture, true, nullptr };
    --m_frames_pending;
    return texture;
}

// A frame's picture, labelled, in the canvas's pixel format; a placeholder when it cannot be read.
SurfacePtr CanvasRenderer::frame_surface(std::string_view name, Sprite& art, int index)
{
    ++m_surfaces_made;
    auto const* entry = m_manifest.sprite(name);
    int const w = to_pixels(art.width, m_view.scale);
    int const h = to_pixels(art.height, m_view.scale);
    SDL_Surface* surface = nullptr;
    if (entry && !entry->frames.empty()) {
        auto const& file = entry->frames[static_cast<size_t>(index)];
        std::string const path = m_folder + "/" + file;
        if (is_svg(file)) {
            auto ahead = take_ahead({ std::string(name), index, w, h });
            surface = (ahead ? std::move(*ahead) : load_svg(path, w, h)).release();
        } else {
            surface = IMG_Load(path.c_str());
        }
        if (!surface) {
            m_problems.push_back(std::string(name) + ": cannot load " + file);
            art.complete = false;
        } else {
            bake_label(surface, *entry);
        }
    }
    if (!surface)
        surface = placeholder_surface(name, w, h);
    // In the canvas's own pixel format, copies take SDL's fast blit.
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    return SurfacePtr(surface);
}

// What stands in for an image the art does not have yet: a labelled rounded box.
SDL_Surface* CanvasRenderer::placeholder_surface(std::string_view name, int width, int height)
{
    SDL_Surface* surface = rounded_mask(width, height, to_pixels(16, m_view.scale), mix(accent(), colours::white, 0.78));
    if (!surface)
        return nullptr;
    SpriteSpec label;
    label.label = name;
    label.label_font = 3;
    label.label_colour = mix(accent(), colours::black, 0.45);
    bake_label(surface, label);
    return surface;
}

void CanvasRenderer::bake_label(SDL_Surface* surface, const SpriteSpec& entry)
{
    if (entry.label.empty())
        return;
    TTF_Font* face = font(entry.label_font);
    if (!face)
        return;
    SDL_Surface* words = TTF_RenderUTF8_Blended(face, entry.label.c_str(), sdl_colour(entry.label_colour));
    if (!words)
        return;
    SDL_Rect target { (surface->w - words->w) / 2, (surface->h - words->h) / 2, words->w, words->h };
    SDL_SetSurfaceBlendMode(words, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(words, nullptr, surface, &target);
    SDL_FreeSurface(words);
}

std::vector<std::string> CanvasRenderer::files_read(const DrawList& list)
{
    std::vector<std::string> files { m_folder + "/assets.ini" };
    files.insert(files.end(), fallback_faces.begin(), fallback_faces.end());
    for (auto const& font : m_manifest.fonts) {
        if (!font.file.empty())
            files.push_back(m_folder + "/" + font.file);
    }
    for (auto const& command : list.commands()) {
        if (command.kind != DrawCommand::Kind::Image)
            continue;
        auto const* entry = m_manifest.sprite(command.image);
        auto const shown = static_cast<size_t>(shown_frame(command.image, command.frame, list.frame_number()));
        if (entry && shown < entry->frames.size())
            files.push_back(m_folder + "/" + entry->frames[shown]);
    }
    return files;
}

int CanvasRenderer::shown_frame(std::string_view name, int frame, std::uint64_t frame_number)
{
    Sprite& art = sprite(name);
    return frame_shown(frame, frame_number, art.fps, static_cast<int>(art.frames.size()));
}

void CanvasRenderer::image(std::string_view name, int frame, double x, double y, std::uint64_t frame_number)
{
    Sprite& art = sprite(name);
    SDL_Texture* texture = frame_texture(name, art, shown_frame(name, frame, frame_number));
    if (!texture)
        return;
    int const w = to_pixels(art.width, m_view.scale);
    int const h = to_pixels(art.height, m_view.scale);
    SDL_Rect const target { static_cast<int>(std::lround(m_view.x + x * m_view.scale - w / 2.0)),
        static_cast<int>(std::lround(m_view.y + y * m_view.scale - h / 2.0)), w, h };
    SDL_RenderCopy(m_renderer, texture, nullptr, &target);
}

}

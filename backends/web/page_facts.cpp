#include "backends/web/page_facts.h"

#include "runtime/number_text.h"
#include "backends/shared/canvas_layout.h"
#include "backends/web/draw_format.h"

#include <fstream>
#include <sstream>

namespace korvane {

namespace {

std::string number(double value) { return real_text(value); }

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string colour(const Colour& c)
{
    std::string out = "[";
    for (std::uint8_t const part : { c.r, c.g, c.b })
        out.append(out.size() > 1 ? ", " : "").append(std::to_string(part));
    return out + "]";
}

std::string colour_or_null(const std::optional<Colour>& c) { return c ? colour(*c) : "null"; }

int kind(draw_format::Kind k) { return static_cast<int>(k); }

ErrorOr<std::string> read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error { path + " cannot be read" };
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ErrorOr<void> write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        return Error { path + " cannot be written" };
    return {};
}

}

std::string constants_module()
{
    std::string sizes;
    for (int const size : fallback_font_sizes)
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
    return "// Written by the web build from the app's C++ declarations (korvane_page_facts).\n"
           "export const canvasWidth = " + number(canvas_width) + ";\n"
           "export const canvasHeight = " + number(canvas_height) + ";\n"
           "export const bannerTop = " + number(banner_top) + ";\n"
           "export const fallbackFontSizes = Object.freeze([" + sizes + "]);\n"
           "export const drawFormat = Object.freeze({ version: " + std::to_string(draw_format::version)
        + ", kinds: Object.freeze({ text: " + std::to_string(kind(draw_format::Kind::Text))
        + ", image: " + std::to_string(kind(draw_format::Kind::Image))
        + ", target: " + std::to_string(kind(draw_format::Kind::Target)) + " }) });\n";
}

// The form the page's art code reads: images by name, fonts 0 to 4 (null where
// the art names none), sounds by name, and the chrome's colours (null when not given).
std::string manifest_json(const AssetManifest& manifest)
{
    std::string out = "{\n\"images\": {";
    bool first = true;
    for (auto const& [name, sprite] : manifest.sprites) {
        std::string frames;
        for (auto const& frame : sprite.frames)
            frames += (frames.empty() ? "" : ", ") + quoted(frame);
        out += std::string(first ? "\n" : ",\n") + "  " + quoted(name) + ": { \"name\": " + quoted(name)
            + ", \"width\": " + number(sprite.width) + ", \"height\": " + number(sprite.height)
            + ", \"frames\": [" + frames + "], \"fps\": " + number(sprite.fps)
            + ", \"labelFont\": " + std::to_string(sprite.label_font) + ", \"labelColour\": " + colour(sprite.label_colour);
        if (!sprite.label.empty())
            out += ", \"label\": " + quoted(sprite.label);
        out += " }";
        first = false;
    }
    out += "\n},\n\"fonts\": [";
    for (size_t i = 0; i < manifest.fonts.size(); ++i) {
        auto const& font = manifest.fonts[i];
        out += i == 0 ? "" : ", ";
        out += font.file.empty() ? "null" : "{ \"file\": " + quoted(font.file) + ", \"size\": " + std::to_string(font.size) + " }";
    }
    out += "],\n\"sounds\": {";
    first = true;
    for (auto const& [name, file] : manifest.sounds) {
        out += std::string(first ? " " : ", ") + quoted(name) + ": " + quoted(file);
        first = false;
    }
    out += first ? "},\n" : " },\n";
    out += "\"style\": { \"background\": " + colour_or_null(manifest.background) + ", \"accent\": " + colour_or_null(manifest.accent)
        + " }\n}\n";
    return out;
}

ErrorOr<void> write_page_facts(const std::string& assets_folder, const std::string& out_folder)
{
    auto text = read_text(assets_folder + "/assets.ini");
    if (text.is_error())
        return text.error();
    auto manifest = parse_manifest(text.value());
    if (manifest.is_error())
        return manifest.error();
    if (auto written = write_text(out_folder + "/constants.js", constants_module()); written.is_error())
        return written;
    return write_text(out_folder + "/assets.json", manifest_json(manifest.value()));
}

}

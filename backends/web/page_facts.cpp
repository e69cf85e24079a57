#include "backends/web/page_facts.h"

#include "runtime/number_text.h"
#include "backends/device/canvas_layout.h"
#include "backends/stand_ins/graph_json.h"
#include "backends/web/page_facts_draw.h"
#include "backends/web/web_session.h"

#include <fstream>
#include <set>
#include <sstream>

namespace korvane {

namespace {

std::string number(double value) { return real_text(value); }

std::string quoted(std::string_view text)
{
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string colour(const Colour& c)
{
    std::string out = "[";
    for (std::uint8_t const part : { c.r, c.g, c.b })
        out.append(out.size() > 1 ? ", " : "").append(std::to_string(part));
    return out + "]";
}

std::string colour_or_null(const std::optional<Colour>& c) { return c ? colour(*c) : "null"; }

// A page with nothing stored that answers nothing: the app as a new user first sees it.
class BlankPage final : public PageHost {
public:
    std::optional<std::string> load(std::string_view) override { return std::nullopt; }
    ErrorOr<void> store(std::string_view, std::string_view) override { return {}; }
    void erase(std::string_view) override { }
    void keep_awake() override { }
    void play_sound(std::string_view) override { }
    void open_link(std::string_view) override { }
    void log(std::string_view) override { }
    void show_message(MessageKind, std::string_view) override { }
    void ask_integer(int, std::string_view, long long) override { }
    void show_notification(int, std::string_view, std::string_view) override { }
    void show(Showing) override { }
    void show_storage(StorageState, std::string_view) override { }
    void show_banner() override { }
    void show_interstitial() override { }
    void ask_login(std::string_view) override { }
};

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
           "export const release = " + quoted(KORVANE_VERSION) + ";\n"
           "export const canvasWidth = " + number(canvas_width) + ";\n"
           "export const canvasHeight = " + number(canvas_height) + ";\n"
           "export const bannerTop = " + number(banner_top) + ";\n"
           "export const fallbackFontSizes = Object.freeze([" + sizes + "]);\n"
        + draw_format_js();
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

std::vector<std::string> first_screen_pictures(const AssetManifest& manifest)
{
    BlankPage page;
    WebSession session(page, WebPlatform::Options { {}, 0, 1, FolderClaim::Held });
    constexpr double noon_1_march_2026 = 1772366400000.0;
    session.start(noon_1_march_2026, 0);
    session.frame(noon_1_march_2026, 0);
    std::set<std::string> files;
    for (auto const& command : session.app().runtime().draw_list().commands()) {
        if (command.kind != DrawCommand::Kind::Image)
            continue;
        if (auto sprite = manifest.sprites.find(std::string(command.image.text())); sprite != manifest.sprites.end())
            files.insert(sprite->second.frames.begin(), sprite->second.frames.end());
    }
    return { files.begin(), files.end() };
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
    if (auto written = write_text(out_folder + "/assets.json", manifest_json(manifest.value())); written.is_error())
        return written;
    std::string list;
    for (auto const& file : first_screen_pictures(manifest.value()))
        list += file + "\n";
    return write_text(out_folder + "/first-screen.txt", list);
}

}

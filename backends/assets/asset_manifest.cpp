/*
 * Turns the text of assets.ini into a manifest and works out the pace of animated images. Loading
 * reads the file whole and hands it to the parser, which walks the sections, cleans each value of
 * comments and blanks, and stops at the first bad value with an error. The animation functions
 * share one step count, so the picture shown and the forecast of the next change agree.
 */
#include "backends/assets/asset_manifest.h"

#include "runtime/number_text.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace korvane {

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Values may carry a trailing "; comment".
std::string_view value_of(const char* raw)
{
    std::string_view text = raw ? raw : "";
    // Starts at 1 because it looks at the character before: "12 ; wide" gives "12", while "a;b"
    // and a leading semicolon stay whole.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ';' && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
            text = text.substr(0, i);
            break;
        }
    }
    return trim(text);
}

std::optional<Colour> parse_colour(std::string_view text)
{
    int parts[3] {};
    for (int i = 0; i < 3; ++i) {
        // The last part takes all the text left, so "1,2,3,4" hands "3,4" to the number reader
        // instead of dropping the fourth number.
        size_t const comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        auto number = read_whole<int>(text.substr(0, comma), 0, 255, Blanks::Ignored);
        if (!number)
            return std::nullopt;
        parts[i] = *number;
        text = i < 2 ? text.substr(comma + 1) : std::string_view {};
    }
    return Colour { static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]), static_cast<std::uint8_t>(parts[2]) };
}

// A run of blanks separates like a single one and blank text gives no words, so a file name in the
// manifest cannot contain a blank.
std::vector<std::string> split_blanks(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

Error bad(std::string_view section, std::string_view key, std::string_view why)
{
    return Error { "assets.ini [" + std::string(section) + "] " + std::string(key) + ": " + std::string(why) };
}

}

const SpriteSpec* AssetManifest::sprite(std::string_view name) const
{
    // The map's transparent comparison finds the name without building a string. The pointer
    // refers into the manifest and must not outlive it.
    auto found = sprites.find(name);
    return found == sprites.end() ? nullptr : &found->second;
}

ErrorOr<AssetManifest> parse_manifest(std::string_view text)
{
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadData(text.data(), text.size()) < 0)
        return Error { "assets.ini cannot be parsed" };

    AssetManifest manifest;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (auto const& entry : sections) {
        std::string_view const section = entry.pItem;
        // An absent key reads as empty text, the same as a key without a value. The view points
        // into `ini`, so whatever the manifest keeps is copied into its own strings.
        auto get = [&](const char* key) { return value_of(ini.GetValue(entry.pItem, key, nullptr)); };
        if (section == "fonts") {
            for (int i = 0; i < 5; ++i) {
                std::string const key = std::to_string(i);
                auto words = split_blanks(get(key.c_str()));
                if (words.empty())
                    continue;
                // Any word count but two passes empty text on, so a missing size and a stray third
                // word meet the same error as a malformed size.
                auto size = read_whole<int>(words.size() == 2 ? words[1] : "", 1, 1000);
                if (!size)
                    return bad(section, key, "takes a file and a pixel size");
                manifest.fonts[static_cast<size_t>(i)] = { words[0], *size };
            }
        } else if (section == "sounds") {
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(entry.pItem, keys);
            for (auto const& key : keys)
                manifest.sounds[key.pItem] = std::string(get(key.pItem));
        } else if (section == "style") {
            for (auto [key, target] : { std::pair { "background", &manifest.background }, std::pair { "accent", &manifest.accent } }) {
                if (auto value = get(key); !value.empty()) {
                    auto colour = parse_colour(value);
                    if (!colour)
                        return bad(section, key, "takes red,green,blue");
                    *target = *colour;
                }
            }
        } else {
            // Every other section name is taken for a sprite, so a misspelt `fonts` lands here
            // too. Width and height are required, while an absent label font, colour or pace keeps
            // the default of SpriteSpec.
            SpriteSpec sprite;
            sprite.frames = split_blanks(get("frames"));
            auto width = read_real(get("width"));
            auto height = read_real(get("height"));
            if (!width || !height || *width <= 0 || *height <= 0)
                return bad(section, "width/height", "take positive numbers");
            sprite.width = *width;
            sprite.height = *height;
            sprite.label = get("label");
            if (auto font = get("label_font"); !font.empty()) {
                auto number = read_whole<int>(font, 0, 4);
                if (!number)
                    return bad(section, "label_font", "takes a font from 0 to 4");
                sprite.label_font = *number;
            }
            if (auto colour_text = get("label_colour"); !colour_text.empty()) {
                auto colour = parse_colour(colour_text);
                if (!colour)
                    return bad(section, "label_colour", "takes red,green,blue");
                sprite.label_colour = *colour;
            }
            if (auto fps_text = get("fps"); !fps_text.empty()) {
                auto fps = read_real(fps_text);
                // Up to 30, the step grows by at most one a frame, which next_animation_change
                // relies on. At 60 it would grow by two, and a sprite of two pictures would seem
                // to stand still.
                if (!fps || *fps <= 0 || *fps > 30)
                    return bad(section, "fps", "takes a pace above 0 and up to 30");
                sprite.fps = *fps;
            }
            manifest.sprites.emplace(std::string(section), std::move(sprite));
        }
    }
    return manifest;
}

ErrorOr<AssetManifest> load_manifest(const std::string& folder)
{
    std::ifstream in(folder + "/assets.ini", std::ios::binary);
    if (!in)
        return AssetManifest {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_manifest(text.str());
}

namespace {

std::uint64_t animation_step(std::uint64_t frame_number, double fps)
{
    // Whole pictures passed since frame 0, rounded down: at a pace of 8, frame 3 gives 0.8 and so
    // step 0, frame 4 gives 1.07 and so step 1.
    return static_cast<std::uint64_t>(static_cast<double>(frame_number) * fps / 30.0);
}

}

int animation_frame(std::uint64_t frame_number, double fps, int frame_count)
{
    if (frame_count <= 1)
        return 0;
    return static_cast<int>(animation_step(frame_number, fps) % static_cast<std::uint64_t>(frame_count));
}

std::uint64_t next_animation_change(const SpriteSpec* sprite, std::uint64_t frame_number)
{
    // Written as a negation so that NaN is turned away as well. A pace of 0 would divide by zero
    // below, and its step would never change.
    if (!sprite || sprite->frames.size() <= 1 || !(sprite->fps > 0))
        return UINT64_MAX;
    // The pace is at most one picture a frame, so the picture changes with the step; the
    // estimate is put right by the step's own rounding.
    auto const shown = animation_step(frame_number, sprite->fps);
    // At a pace of 8, frame 5 is in step 1, and step 2 begins at 2 * 30 / 8 = 7.5, so the estimate
    // is frame 8. The maximum keeps the answer later than the given frame.
    auto next = std::max(frame_number + 1, static_cast<std::uint64_t>(std::ceil(static_cast<double>(shown + 1) * 30.0 / sprite->fps)));
    // Floating-point rounding can put the estimate a frame off: this loop steps back while the
    // frame before has already changed, the next one forward while nothing has.
    while (next > frame_number + 1 && animation_step(next - 1, sprite->fps) != shown)
        --next;
    while (animation_step(next, sprite->fps) == shown)
        ++next;
    return next;
}

}

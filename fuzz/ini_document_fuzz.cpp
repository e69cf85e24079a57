// Any bytes read by the save file's document and by SimpleIni with the save
// file's options: the same sections, keys and values in the same order, and
// the same text as its Save() (but for the one more pair of quotes around a
// value in quotes of its own), before and after values are set under names
// that differ only in case, in sections and keys both already read and new,
// and with values set before the sections' lines were read.
#include "state/ini_document.h"
#include "state/ini_text.h"
#include "support/ini_reference.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using korvane::IniDocument;

[[noreturn]] void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "ini document fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

struct Pair {
    CSimpleIniA ini;
    IniDocument ours;

    void set(const std::string& section, const std::string& key, const std::string& value)
    {
        ini.SetValue(section.c_str(), key.c_str(), value.c_str());
        ours.set(section, key, value);
    }

    // SimpleIni's sections and keys in load order, each with its value.
    std::vector<std::string> listed()
    {
        std::vector<std::string> lines;
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        sections.sort(CSimpleIniA::Entry::LoadOrder());
        for (auto const& section : sections) {
            lines.push_back(std::string("[") + section.pItem);
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(section.pItem, keys);
            keys.sort(CSimpleIniA::Entry::LoadOrder());
            for (auto const& key : keys) {
                lines.push_back(std::string(key.pItem) + "=" + ini.GetValue(section.pItem, key.pItem));
                auto const found = ours.value(section.pItem, key.pItem);
                if (!found || *found != ini.GetValue(section.pItem, key.pItem))
                    fail("a value differs", std::string(section.pItem) + "/" + key.pItem);
            }
        }
        return lines;
    }

    std::vector<std::string> held() const
    {
        std::vector<std::string> lines;
        for (auto const& section : ours.sections()) {
            auto const name = std::string(ours.text(section.name));
            lines.push_back("[" + name);
            ours.for_each_key(name, [&](std::string_view key, std::string_view value) { lines.push_back(std::string(key) + "=" + std::string(value)); });
        }
        return lines;
    }

    // The text first: it is written before any lookup has put the keys in the index.
    void check(const char* step)
    {
        std::string written;
        append_ini_text(ours, written);
        if (written != korvane::testing::reference_text(ini))
            fail("the text differs from SimpleIni's", step);
        if (listed() != held())
            fail("the sections or keys differ", step);
    }
};

std::string flipped_case(std::string text)
{
    for (auto& c : text) {
        auto const u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return text;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string const input(reinterpret_cast<const char*>(data), size);
    Pair pair;
    korvane::testing::load_as_the_save_file(pair.ini, input);
    pair.ours.load(input);
    pair.check("read");

    // Values set under names read, in the other case, and under new names.
    std::vector<std::pair<std::string, std::string>> names;
    for (auto const& section : pair.ours.sections()) {
        auto const name = std::string(pair.ours.text(section.name));
        pair.ours.for_each_key(name, [&](std::string_view key, std::string_view) { names.emplace_back(name, std::string(key)); });
        if (names.size() > 8)
            break;
    }
    std::string const values[] = { "7", " 8 ", "\"q\"", "", "a longer value than any before it" };
    size_t turn = 0;
    for (auto const& [section, key] : names) {
        pair.set(flipped_case(section), turn % 2 ? key : flipped_case(key), values[turn % 5]);
        ++turn;
    }
    pair.check("values set under names read");
    pair.set("SAVE1", "day", "3");
    pair.set("save1", "Day", "4");
    pair.set("Fuzz", "Key", values[turn % 5]);
    pair.check("values set under new names");

    // The same values set before anything reads the sections' lines, which then wait to be read.
    Pair fresh;
    korvane::testing::load_as_the_save_file(fresh.ini, input);
    fresh.ours.load(input);
    turn = 0;
    for (auto const& [section, key] : names) {
        fresh.set(turn % 2 ? section : flipped_case(section), flipped_case(key), values[turn % 5]);
        ++turn;
    }
    fresh.check("values set before the lines were read");
    return 0;
}

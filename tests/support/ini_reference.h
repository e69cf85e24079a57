#pragma once

// SimpleIni, the oracle of the save file's own reader and writer, as the app
// built it: bytes kept as they are, its code compiled into each file that uses it.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// A document read as the save file reads its text.
inline void load_as_the_save_file(CSimpleIniA& ini, const std::string& text)
{
    ini.Reset();
    ini.SetUnicode(true);
    ini.SetQuotes(true);
    ini.SetSpaces(false);
    ini.LoadData(text.data(), text.size());
}

// The text the save file's writer must give for a document: SimpleIni's own
// Save(), with a value in quotes of its own written in one more pair, which
// Save() leaves off, so that the value reads back as it was.
inline std::string reference_text(CSimpleIniA& ini)
{
    struct Quoted {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Quoted> quoted;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (auto const& section : sections) {
        for (auto const& [key, value] : *ini.GetSection(section.pItem)) {
            std::string_view const text(value);
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                quoted.push_back({ section.pItem, key.pItem, value });
        }
    }
    for (auto const& entry : quoted)
        ini.SetValue(entry.section.c_str(), entry.key.c_str(), ("\"" + entry.value + "\"").c_str());
    std::string out;
    bool const saved = ini.Save(out) >= 0;
    for (auto const& entry : quoted)
        ini.SetValue(entry.section.c_str(), entry.key.c_str(), entry.value.c_str());
    return saved ? out : std::string();
}

}

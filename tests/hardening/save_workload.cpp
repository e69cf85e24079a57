/*
 * Loads INI text with SimpleIni and flattens it into one map from section and key to value, so
 * that two files can be compared entry by entry; text that SimpleIni refuses gives nullopt instead
 * of an empty map.
 */
#include "save_workload.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace korvane::testing {

std::optional<ModelFile::Values> parse_save_text(const std::string& text)
{
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetQuotes(true);
    if (ini.LoadData(text.data(), text.size()) < 0)
        return std::nullopt;
    ModelFile::Values values;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (auto const& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (auto const& key : keys)
            values[{ section.pItem, key.pItem }] = ini.GetValue(section.pItem, key.pItem, "");
    }
    return values;
}

}

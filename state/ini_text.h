#pragma once

// SimpleIni as the app builds it: bytes kept as they are, its code compiled
// into each file that uses it.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include <cstddef>
#include <string>
#include <vector>

namespace korvane {

// A document's sections and keys in the order its text lists them, kept
// between writes: finding that order is most of a write's work. It points into
// the document, so whoever changes the document's keys keeps it good before
// the next write: added() after a key is added, forget() after a section is
// added, a key or section removed, or the document reset or loaded. Changing
// the value of a key keeps it good.
class IniOrder {
public:
    // Finds the order now rather than at the next write, which then takes less.
    void build(const CSimpleIniA&);
    void forget() { m_built = false; }
    // A key that was just added to the document: it comes last in its
    // section. Forgets the order when the key's section is new.
    void added(const CSimpleIniA&, const char* section, const char* key);
    bool built() const { return m_built; }
    // True when the order is built and is the one the document has now. For
    // checks: it costs as much as building the order.
    bool matches(const CSimpleIniA&) const;

private:
    friend void append_ini_text(const CSimpleIniA&, IniOrder&, std::string&);
    struct Key {
        const CSimpleIniA::TKeyVal::value_type* entry;
        std::size_t key_size;
        bool operator==(const Key&) const = default;
    };
    struct Section {
        const CSimpleIniA::TKeyVal* entries;
        const char* name;
        const char* comment;
        std::size_t name_size;
        std::vector<Key> keys;
        bool operator==(const Section&) const = default;
    };
    struct Value {
        const char* text;
        std::size_t size;
        bool quoted;
    };
    static Value measured(const char* value);

    std::vector<Section> m_sections;
    std::size_t m_text_size { 0 }; // the last text's, to make room for the next
    bool m_built { false };
};

// Appends the text CSimpleIniA::Save() writes for a document loaded and
// changed with the save file's options (UTF-8, quotes, no spaces around '=',
// one value a key, no multi-line values), byte for byte: the file's comment,
// sections and keys in the order they were loaded or added, each with its
// comment, values with blanks at either end in quotes, "\n" line ends. One
// difference: a value in quotes of its own is written in one more pair, which
// Save() leaves off, so that it reads back as it was. Save() sorts linked
// lists and looks every key up again; this walks the order it keeps, which it
// builds when it is not built yet.
void append_ini_text(const CSimpleIniA&, IniOrder&, std::string& out);
// As above, with the order built for this one write.
void append_ini_text(const CSimpleIniA&, std::string& out);

}

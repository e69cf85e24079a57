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
// the document, so it is good only until a section or key is added or removed,
// or the document is reset or loaded: whoever makes such a change calls
// forget() before the next write. Changing the value of a key keeps it good.
class IniOrder {
public:
    void forget() { m_built = false; }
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
        const char* name;
        const char* comment;
        std::size_t name_size;
        std::size_t first_key;
        std::size_t key_count;
        bool operator==(const Section&) const = default;
    };
    struct Value {
        const char* text;
        std::size_t size;
        bool quoted;
    };
    void build(const CSimpleIniA&);
    static Value measured(const char* value);

    std::vector<Section> m_sections;
    std::vector<Key> m_keys;
    std::size_t m_text_size { 0 }; // the last text's, to make room for the next
    bool m_built { false };
};

// Appends the text CSimpleIniA::Save() writes for a document loaded and
// changed with the save file's options (UTF-8, quotes, no spaces around '=',
// one value a key, no multi-line values), byte for byte: the file's comment,
// sections and keys in the order they were loaded or added, each with its
// comment, values with blanks at either end in quotes, "\n" line ends. Save()
// sorts linked lists and looks every key up again; this walks the order it
// keeps, which it builds when it is not built yet.
void append_ini_text(const CSimpleIniA&, IniOrder&, std::string& out);
// As above, with the order built for this one write.
void append_ini_text(const CSimpleIniA&, std::string& out);

}

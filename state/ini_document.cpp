#include "state/ini_document.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace korvane {

namespace {

// Spans with this bit set lie in the store of values set, the others in the text.
constexpr std::uint32_t in_store = 1u << 31;
constexpr std::uint32_t section_entry = 1u << 31;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_newline(char c) { return c == '\n' || c == '\r'; }
bool is_comment(char c) { return c == ';' || c == '#'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void skip_newline(char*& at) { at += (at[0] == '\r' && at[1] == '\n') ? 2 : 1; }

std::uint32_t name_hash(std::string_view name, std::uint32_t seed)
{
    std::uint64_t hash = 0xcbf29ce484222325ull ^ seed;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 0x100000001b3ull;
    hash ^= hash >> 29;
    hash *= 0xbf58476d1ce4e5b9ull;
    return static_cast<std::uint32_t>(hash >> 32);
}

std::uint32_t section_hash(std::string_view name) { return name_hash(name, 0); }
std::uint32_t key_hash(std::uint32_t section, std::string_view name) { return name_hash(name, section + 1); }

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}

// Reads the text in place as the app's INI reader always has, byte for byte:
// it writes NULs where names and values end and moves comment lines together,
// and a section line that does not close names everything up to the next NUL
// written, so those writes are kept as they were.
class IniDocument::Reader {
public:
    explicit Reader(IniDocument& document)
        : m_document(document)
        , m_begin(document.m_text.data())
    {
    }

    void read()
    {
        char* at = m_begin;
        if (std::strncmp(at, "\xEF\xBB\xBF", 3) == 0)
            at += 3;
        if (is_comment(*at)) {
            m_document.m_file_comment = comment_lines(at, Blanks::End);
            m_document.m_has_file_comment = true;
        }
        while (entry(at)) { }
    }

private:
    enum class Blanks { End, Kept };

    Span span(const char* from, const char* to) const
    {
        return { static_cast<std::uint32_t>(from - m_begin), static_cast<std::uint32_t>(to - from) };
    }

    // Comment lines from `at` on, joined with "\n": blank lines between them
    // are kept when Blanks::Kept, and the comment ends at the first other line.
    Span comment_lines(char*& at, Blanks blanks)
    {
        char* const start = at;
        char* out = at;
        for (;;) {
            if (!is_comment(*at)) {
                if (blanks == Blanks::End)
                    break;
                char* next = at;
                int newlines = 0;
                while (is_space(*next)) {
                    if (is_newline(*next)) {
                        ++newlines;
                        skip_newline(next);
                    } else {
                        ++next;
                    }
                }
                if (!is_comment(*next))
                    break;
                for (; newlines > 0; --newlines)
                    *out++ = '\n';
                at = next;
                continue;
            }
            char* const line = at;
            while (*at && !is_newline(*at))
                ++at;
            auto const length = static_cast<std::size_t>(at - line);
            if (out < line) {
                std::memmove(out, line, length);
                out[length] = '\0';
            }
            if (!*at)
                return span(start, out + length);
            out += length;
            skip_newline(at);
            *out++ = '\n';
        }
        *--out = '\0';
        return span(start, out);
    }

    // The next section or key; false at the end of the text.
    bool entry(char*& at)
    {
        std::optional<Span> comment;
        while (*at) {
            while (*at && is_space(*at))
                ++at;
            if (!*at)
                break;
            if (is_comment(*at)) {
                comment = comment_lines(at, Blanks::Kept);
                continue;
            }
            if (*at == '[') {
                ++at;
                while (*at && is_space(*at))
                    ++at;
                m_section_name = at;
                m_section = none;
                while (*at && *at != ']' && !is_newline(*at))
                    ++at;
                if (*at != ']')
                    continue;
                char* trail = at;
                while (trail > m_section_name && is_space(trail[-1]))
                    --trail;
                *trail = '\0';
                ++at;
                while (*at && !is_newline(*at))
                    ++at;
                section(comment);
                return true;
            }
            char* const key = at;
            while (*at && *at != '=' && !is_newline(*at))
                ++at;
            if (*at != '=')
                continue;
            if (at == key) {
                while (*at && !is_newline(*at))
                    ++at;
                continue;
            }
            char* trail = at;
            while (trail > key && is_space(trail[-1]))
                --trail;
            *trail = '\0';
            Span const name = span(key, trail);
            ++at;
            while (*at && !is_newline(*at) && is_space(*at))
                ++at;
            char* value = at;
            while (*at && !is_newline(*at))
                ++at;
            trail = at;
            if (*at)
                skip_newline(at);
            while (trail > value && is_space(trail[-1]))
                --trail;
            *trail = '\0';
            if (trail - value >= 2 && *value == '"' && trail[-1] == '"') {
                ++value;
                *--trail = '\0';
            }
            add_key(name, span(value, trail), comment);
            return true;
        }
        return false;
    }

    // The section named now; its name ends at the first NUL, which is where
    // the reader put one or, after a line that did not close, further on.
    std::uint32_t section(std::optional<Span> comment)
    {
        if (m_section != none)
            return m_section;
        Span const name = m_section_name ? span(m_section_name, m_section_name + std::strlen(m_section_name)) : Span {};
        auto const text = m_document.text(name);
        auto const hash = section_hash(text);
        m_section = m_document.find_section(text, hash);
        if (m_section == none) {
            m_section = m_document.add_section(name, hash);
            if (comment) {
                m_document.m_sections[m_section].comment = *comment;
                m_document.m_sections[m_section].has_comment = true;
            }
        }
        return m_section;
    }

    void add_key(Span name, Span value, std::optional<Span> comment)
    {
        auto const in = section(std::nullopt);
        auto const text = m_document.text(name);
        auto const hash = key_hash(in, text);
        auto found = m_document.find_key(in, text, hash);
        if (found == none) {
            found = m_document.add_key(in, name, hash);
            if (comment) {
                m_document.m_keys[found].comment = *comment;
                m_document.m_keys[found].has_comment = true;
            }
        }
        auto& key = m_document.m_keys[found];
        key.value = value;
        key.room = value.size;
    }

    IniDocument& m_document;
    char* const m_begin;
    const char* m_section_name { nullptr }; // none before the first section line: the nameless section
    std::uint32_t m_section { none };
};

void IniDocument::clear()
{
    m_text.clear();
    m_store.clear();
    m_unused = 0;
    m_file_comment = {};
    m_has_file_comment = false;
    m_sections.clear();
    m_keys.clear();
    m_slots.assign(16, Slot {});
    m_entries = 0;
}

void IniDocument::load(std::string text)
{
    clear();
    m_text = std::move(text);
    m_text.resize(std::strlen(m_text.c_str()));
    assert(m_text.size() < in_store);
    // About one key a line: a table that need not grow while reading.
    auto const lines = static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), '\n'));
    std::size_t slots = 16;
    while (slots < 2 * lines + 16)
        slots *= 2;
    m_slots.assign(slots, Slot {});
    m_keys.reserve(lines);
    Reader(*this).read();
}

std::string_view IniDocument::text(Span span) const
{
    if (span.at & in_store)
        return std::string_view(m_store).substr(span.at & ~in_store, span.size);
    return std::string_view(m_text).substr(span.at, span.size);
}

std::optional<std::string_view> IniDocument::file_comment() const
{
    if (!m_has_file_comment)
        return std::nullopt;
    return text(m_file_comment);
}

std::uint32_t IniDocument::find_section(std::string_view name, std::uint32_t hash) const
{
    if (m_slots.empty())
        return none;
    std::size_t const mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        auto const& slot = m_slots[at];
        if (!slot.entry)
            return none;
        std::uint32_t const entry = slot.entry - 1;
        if (slot.hash == hash && (entry & section_entry) && same_name(text(m_sections[entry & ~section_entry].name), name))
            return entry & ~section_entry;
    }
}

std::uint32_t IniDocument::find_key(std::uint32_t section, std::string_view name, std::uint32_t hash) const
{
    if (m_slots.empty())
        return none;
    std::size_t const mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        auto const& slot = m_slots[at];
        if (!slot.entry)
            return none;
        std::uint32_t const entry = slot.entry - 1;
        if (slot.hash == hash && !(entry & section_entry) && m_keys[entry].section == section && same_name(text(m_keys[entry].name), name))
            return entry;
    }
}

std::uint32_t IniDocument::section_index(std::string_view name) const { return find_section(name, section_hash(name)); }

void IniDocument::make_room_in_index()
{
    if (2 * (m_entries + 1) <= m_slots.size())
        return;
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * m_slots.size()));
    old.swap(m_slots);
    std::size_t const mask = m_slots.size() - 1;
    for (auto const& slot : old) {
        if (!slot.entry)
            continue;
        std::size_t at = slot.hash & mask;
        while (m_slots[at].entry)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void IniDocument::put_in_index(std::uint32_t slot_value, std::uint32_t hash)
{
    make_room_in_index();
    std::size_t const mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    while (m_slots[at].entry)
        at = (at + 1) & mask;
    m_slots[at] = { slot_value, hash };
    ++m_entries;
}

std::uint32_t IniDocument::add_section(Span name, std::uint32_t hash)
{
    auto const index = static_cast<std::uint32_t>(m_sections.size());
    m_sections.push_back({ name, {}, none, none, false });
    put_in_index((index | section_entry) + 1, hash);
    return index;
}

std::uint32_t IniDocument::add_key(std::uint32_t section, Span name, std::uint32_t hash)
{
    auto const index = static_cast<std::uint32_t>(m_keys.size());
    Key key;
    key.name = name;
    key.section = section;
    m_keys.push_back(key);
    auto& in = m_sections[section];
    if (in.last_key == none)
        in.first_key = index;
    else
        m_keys[in.last_key].next = index;
    in.last_key = index;
    put_in_index(index + 1, hash);
    return index;
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const
{
    auto const in = section_index(section);
    if (in == none)
        return std::nullopt;
    auto const found = find_key(in, key, key_hash(in, key));
    if (found == none)
        return std::nullopt;
    return text(m_keys[found].value);
}

IniDocument::Span IniDocument::stored(std::string_view text, std::size_t room)
{
    assert(m_store.size() + room < in_store);
    Span const span { static_cast<std::uint32_t>(m_store.size()) | in_store, static_cast<std::uint32_t>(text.size()) };
    m_store.append(text);
    m_store.append(room - text.size(), '\0');
    return span;
}

// Names and values still held, moved together when most of the store is no longer held.
void IniDocument::compact_store()
{
    std::string store;
    store.reserve(m_store.size() - m_unused);
    auto const move = [&](Span& span, std::size_t room) {
        if (!(span.at & in_store))
            return;
        auto const at = static_cast<std::uint32_t>(store.size()) | in_store;
        store.append(m_store, span.at & ~in_store, room);
        span.at = at;
    };
    for (auto& section : m_sections)
        move(section.name, section.name.size);
    for (auto& key : m_keys) {
        move(key.name, key.name.size);
        move(key.value, key.room);
    }
    m_store = std::move(store);
    m_unused = 0;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    value = value.substr(0, value.find('\0'));
    auto const section_name_hash = section_hash(section);
    auto in = find_section(section, section_name_hash);
    if (in == none)
        in = add_section(stored(section, section.size()), section_name_hash);
    auto const hash = key_hash(in, key);
    auto found = find_key(in, key, hash);
    if (found == none)
        found = add_key(in, stored(key, key.size()), hash);
    auto& entry = m_keys[found];
    if (value.size() <= entry.room) {
        char* at = (entry.value.at & in_store) ? m_store.data() + (entry.value.at & ~in_store) : m_text.data() + entry.value.at;
        std::memmove(at, value.data(), value.size());
        entry.value.size = static_cast<std::uint32_t>(value.size());
        return;
    }
    if (entry.value.at & in_store)
        m_unused += entry.room;
    // Room for a value that grows a little at a time, as counts do.
    std::size_t const room = value.size() + 8;
    entry.value = stored(value, room);
    entry.room = static_cast<std::uint32_t>(room);
    if (m_unused > 4096 && 2 * m_unused > m_store.size())
        compact_store();
}

}

#include "state/ini_document.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace korvane {

namespace {

constexpr std::uint32_t in_store = IniDocument::stored_bit;
// A slot of the index: the entry's index + 1, a section's flag, the hash's top bits.
constexpr int entry_bits = 25;
constexpr std::uint32_t entry_mask = (1u << entry_bits) - 1;
constexpr std::uint32_t section_flag = 1u << entry_bits;
constexpr int tag_shift = entry_bits + 1;
constexpr std::uint32_t tag_mask = ~((1u << tag_shift) - 1);

std::uint32_t slot_value(std::uint32_t entry, bool is_section, std::uint32_t hash)
{
    return (entry + 1) | (is_section ? section_flag : 0) | (hash & tag_mask);
}
// Set when the slot may hold this hash's key (or section, with section_flag): the tag matches and it is a key.
bool may_hold(std::uint32_t slot, std::uint32_t hash, std::uint32_t flag)
{
    return ((slot ^ hash) & tag_mask) == 0 && (slot & section_flag) == flag;
}

// Open addressing: the slot `hash` starts at, or the first after it (wrapping
// round) that is empty or whose entry `matches`.
template<typename Matches>
std::size_t probe(const std::vector<std::uint32_t>& slots, std::uint32_t hash, Matches matches)
{
    std::size_t const mask = slots.size() - 1;
    std::size_t at = hash & mask;
    while (slots[at] && !matches(slots[at]))
        at = (at + 1) & mask;
    return at;
}

std::size_t first_empty(const std::vector<std::uint32_t>& slots, std::uint32_t hash)
{
    return probe(slots, hash, [](std::uint32_t) { return false; });
}

// The entry a slot holds, or none for an empty one.
std::uint32_t entry_of(std::uint32_t slot) { return slot ? (slot & entry_mask) - 1 : IniDocument::none; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_newline(char c) { return c == '\n' || c == '\r'; }
bool is_comment(char c) { return c == ';' || c == '#'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void skip_newline(char*& at) { at += (at[0] == '\r' && at[1] == '\n') ? 2 : 1; }

// The first byte from `at` that ends the line or the text (CR, LF or NUL), or with `equals` also
// '=': eight bytes at a time while they lie before `end`, the text's last byte, itself a NUL. Most
// of a save file is its days' short lines, and this scan was most of reading them.
char* line_stop(char* at, const char* end, bool equals)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        for (; end - at >= 8; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            // The top bit of each byte equal to c; only the lowest is sure, and the lowest is what is wanted.
            auto const equal_to = [word](char c) {
                std::uint64_t const other = word ^ (static_cast<unsigned char>(c) * ones);
                return (other - ones) & ~other & (0x80 * ones);
            };
            std::uint64_t found = equal_to('\0') | equal_to('\n') | equal_to('\r');
            if (equals)
                found |= equal_to('=');
            if (found)
                return at + (std::countr_zero(found) >> 3);
        }
    }
    while (*at && !is_newline(*at) && !(equals && *at == '='))
        ++at;
    return at;
}

// Eight bytes at a time with 'A' to 'Z' made lower case: names are short,
// and a hash a byte at a time would be most of a read's work.
std::uint64_t lowered(std::uint64_t bytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    std::uint64_t const low7 = bytes & (0x7F * ones);
    std::uint64_t const from_a = low7 + (0x80 - 'A') * ones; // top bit set where >= 'A'
    std::uint64_t const past_z = low7 + (0x7F - 'Z') * ones; // top bit set where > 'Z'
    std::uint64_t const upper = (from_a ^ past_z) & ~bytes & (0x80 * ones);
    return bytes | (upper >> 2);
}

std::uint32_t name_hash(std::string_view name, std::uint32_t seed)
{
    std::uint64_t hash = (0x9E3779B97F4A7C15ull * (seed + 1)) ^ name.size();
    const char* at = name.data();
    std::size_t left = name.size();
    for (;;) {
        std::uint64_t word = 0;
        if (left >= 8) {
            std::memcpy(&word, at, 8);
        } else {
            // Byte by byte in a register: a short copy to memory and a load of all eight would stall.
            for (std::size_t i = 0; i < left; ++i)
                word |= std::uint64_t { static_cast<unsigned char>(at[i]) } << (8 * i);
        }
        hash = (hash ^ lowered(word)) * 0xbf58476d1ce4e5b9ull;
        hash ^= hash >> 31;
        if (left <= 8)
            break;
        at += 8;
        left -= 8;
    }
    hash *= 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(hash >> 32);
}

std::uint32_t section_hash(std::string_view name) { return name_hash(name, 0); }
std::uint32_t key_hash(std::uint32_t section, std::string_view name) { return name_hash(name, section + 1); }

// The line feeds in the text, eight bytes at a time.
std::size_t line_feeds(std::string_view text)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        std::uint64_t const other = word ^ ('\n' * ones); // 0 where a line feed is
        std::uint64_t const nonzero = ((other & (0x7F * ones)) + 0x7F * ones) | other;
        // One bit a line feed, summed into the top byte by the multiply.
        count += static_cast<std::size_t>((((~nonzero & (0x80 * ones)) >> 7) * ones) >> 56);
    }
    for (; at < text.size(); ++at)
        count += text[at] == '\n';
    return count;
}

// An order in which names that are the same but for case are equal: keys
// that ascend in it cannot repeat.
bool ascends(std::string_view before, std::string_view name)
{
    if (before.size() != name.size())
        return before.size() < name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto const a = static_cast<unsigned char>(lower(before[i]));
        auto const b = static_cast<unsigned char>(lower(name[i]));
        if (a != b)
            return a < b;
    }
    return false;
}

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
        , m_end(document.m_text.data() + document.m_text.size())
    {
    }

    void read()
    {
        char* at = m_begin;
        if (std::strncmp(at, "\xEF\xBB\xBF", 3) == 0)
            at += 3;
        if (is_comment(*at)) {
            m_document.m_file_comment = kept(comment_lines(at, Blanks::End));
        }
        while (entry(at)) { }
    }

    // The section's lines from `from` to `to`, left unread at load. Nothing
    // in them starts a section, so a NUL at `to` for the while ends them.
    void read_body(std::uint32_t in, std::uint32_t from, std::uint32_t to)
    {
        m_section = in;
        char* at = m_begin + from;
        char const kept_byte = m_begin[to];
        m_begin[to] = '\0';
        while (entry(at)) { }
        m_begin[to] = kept_byte;
    }

private:
    enum class Blanks { End, Kept };

    std::uint32_t kept(Span comment)
    {
        m_document.m_comments.push_back(comment);
        return static_cast<std::uint32_t>(m_document.m_comments.size() - 1);
    }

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
    bool entry(char*& position)
    {
        // A local pointer: the NULs written through char pointers could otherwise be the position itself.
        char* at = position;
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
                position = leave_body(at);
                return true;
            }
            char* const key = at;
            at = line_stop(at, m_end, true);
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
            auto const in = section(std::nullopt);
            std::string_view const name_text { key, static_cast<std::size_t>(trail - key) };
            bool const waits = m_document.m_key_index[in] == KeyIndex::Waits && follows_last_key(in, name_text);
            std::uint32_t hash = 0;
            if (!waits) {
                // The key's slot is asked for now and looked at once the value is read.
                hash = key_hash(in, name_text);
                __builtin_prefetch(&m_document.m_slots[hash & (m_document.m_slots.size() - 1)]);
            }
            // A line that reads "name=value" and nothing else, as the file is written.
            bool plain = trail == at;
            ++at;
            char* value = at;
            while (*at && !is_newline(*at) && is_space(*at))
                ++at;
            plain = plain && value == at;
            value = at;
            at = line_stop(at, m_end, false);
            char* const line_end = at;
            trail = at;
            if (*at)
                skip_newline(at);
            while (trail > value && is_space(trail[-1]))
                --trail;
            plain = plain && trail == line_end;
            *trail = '\0';
            if (trail - value >= 2 && *value == '"' && trail[-1] == '"') {
                ++value;
                *--trail = '\0';
                plain = false;
            }
            if (waits)
                add_waiting_key(in, name_text, span(value, trail), comment, plain ? Line::Plain : Line::Other);
            else
                add_key(in, name, hash, span(value, trail), comment);
            position = at;
            return true;
        }
        position = at;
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
            if (comment)
                m_document.m_sections[m_section].comment = kept(*comment);
        } else if (m_document.m_bodies_unread[m_section]) {
            // Its earlier lines come before the ones read now.
            m_document.read_bodies(m_section);
            m_last_section = none;
        }
        return m_section;
    }

    // Where reading goes on after the section line that ends at `at`: at the next
    // section's '[', when the lines between can be read when the section is first used.
    char* leave_body(char* at)
    {
        if (!*at)
            return at;
        auto const left = static_cast<std::size_t>(m_end - at);
        auto* const next = static_cast<char*>(std::memchr(at, '[', left));
        char* const to = next ? next : at + left;
        if (next && next[-1] != '\n')
            return at;
        auto const size = static_cast<std::size_t>(to - at);
        if (std::memchr(at, ';', size) || std::memchr(at, '#', size))
            return at;
        m_document.m_bodies.push_back({ m_section, static_cast<std::uint32_t>(at - m_begin), static_cast<std::uint32_t>(to - m_begin) });
        ++m_document.m_bodies_unread[m_section];
        ++m_document.m_unread;
        return to;
    }

    // Whether the key comes after the last one its section holds; then it is new.
    bool follows_last_key(std::uint32_t in, std::string_view name)
    {
        if (in != m_last_section) {
            auto const last = m_document.m_sections[in].last_key;
            auto const run = last == none ? nullptr : m_document.run_from(last);
            m_last_name = last == none ? std::string_view {}
                : run && run->waiting ? m_document.text_at(run->last_name)
                                      : m_document.name(m_document.m_keys[last]);
            m_last_section = in;
            m_section_has_keys = last != none;
        }
        return !m_section_has_keys || ascends(m_last_name, name);
    }

    enum class Line { Plain, Other };

    void add_waiting_key(std::uint32_t in, std::string_view name, Span value, std::optional<Span> comment, Line line)
    {
        auto const begin = static_cast<std::uint32_t>(name.data() - m_begin);
        auto& runs = m_document.m_runs;
        if (line == Line::Plain && !runs.empty()) {
            // A line right after a run's last one, while that run is the section's last key, waits in it.
            auto& run = runs.back();
            if (run.first_key == run.last_key && run.text.at + run.text.size == begin && m_document.m_sections[in].last_key == run.first_key) {
                if (!run.waiting++)
                    ++m_document.m_runs_waiting;
                run.text.size = value.at + value.size + 1 - run.text.at;
                run.last_name = begin;
                m_last_name = name;
                return;
            }
        }
        auto const found = m_document.link_key(in, begin);
        if (comment)
            m_document.m_key_comments.emplace_back(found, kept(*comment));
        m_document.m_keys[found].value = value.at;
        m_last_name = name;
        m_section_has_keys = true;
        if (line == Line::Plain)
            runs.push_back({ found, found, { begin, value.at + value.size + 1 - begin }, 0, begin });
    }

    void add_key(std::uint32_t in, Span name, std::uint32_t hash, Span value, std::optional<Span> comment)
    {
        auto const slot = m_document.key_slot(in, m_document.text(name), hash);
        auto found = (m_document.m_slots[slot] & entry_mask) - 1;
        if (!m_document.m_slots[slot]) {
            found = m_document.add_key(in, name.at, hash, slot);
            if (comment)
                m_document.m_key_comments.emplace_back(found, kept(*comment));
        } else {
            m_document.leave_run(found);
        }
        m_document.m_keys[found].value = value.at;
    }

    IniDocument& m_document;
    char* const m_begin;
    const char* const m_end;
    const char* m_section_name { nullptr }; // none before the first section line: the nameless section
    std::uint32_t m_section { none };
    // The last key of the section a key was last read in, while its keys wait for the index.
    std::uint32_t m_last_section { none };
    std::string_view m_last_name;
    bool m_section_has_keys { false };
};

void IniDocument::clear()
{
    m_text.clear();
    m_store.clear();
    m_unused = 0;
    m_comments.clear();
    m_key_comments.clear();
    m_file_comment = none;
    m_sections.clear();
    m_keys.clear();
    m_slots.assign(16, 0);
    m_entries = 0;
    m_key_index.clear();
    m_keys_waiting = 0;
    m_runs.clear();
    m_runs_waiting = 0;
    m_bodies.clear();
    m_bodies_unread.clear();
    m_unread = 0;
}

void IniDocument::load(std::string text)
{
    clear();
    m_text = std::move(text);
    m_text.resize(std::strlen(m_text.c_str()));
    assert(m_text.size() < in_store);
    Reader(*this).read();
}

const char* IniDocument::at(std::uint32_t position) const
{
    return (position & in_store) ? m_store.data() + (position & ~in_store) : m_text.data() + position;
}

char* IniDocument::at(std::uint32_t position)
{
    return (position & in_store) ? m_store.data() + (position & ~in_store) : m_text.data() + position;
}

std::string_view IniDocument::text(Span span) const { return { at(span.at), span.size }; }

std::string_view IniDocument::text_at(std::uint32_t position) const { return at(position); }

std::optional<std::string_view> IniDocument::key_comment(std::uint32_t key) const
{
    if (m_key_comments.empty())
        return std::nullopt;
    auto const found = std::lower_bound(m_key_comments.begin(), m_key_comments.end(), std::pair(key, std::uint32_t { 0 }));
    if (found == m_key_comments.end() || found->first != key)
        return std::nullopt;
    return comment(found->second);
}

std::uint32_t IniDocument::find_section(std::string_view name, std::uint32_t hash) const
{
    auto const at = probe(m_slots, hash, [&](std::uint32_t slot) {
        return may_hold(slot, hash, section_flag) && same_name(text(m_sections[(slot & entry_mask) - 1].name), name);
    });
    return entry_of(m_slots[at]);
}

void IniDocument::read_bodies(std::uint32_t section) const
{
    if (m_unread == 0 || !m_bodies_unread[section])
        return;
    // Taken first: the keys read may look up their section's keys, which would read its bodies.
    std::vector<Body> bodies;
    for (auto& body : m_bodies) {
        if (body.section == section) {
            bodies.push_back(body);
            body.section = none;
        }
    }
    m_unread -= bodies.size();
    m_bodies_unread[section] = 0;
    // About one key a line.
    std::size_t lines = 0;
    for (auto const& body : bodies)
        lines += line_feeds(std::string_view(m_text).substr(body.from, body.to - body.from));
    m_keys.reserve(m_keys.size() + lines);
    // The rest of load's reading: a document is only ever loaded through a reference that may change it.
    auto& document = const_cast<IniDocument&>(*this);
    for (auto const& body : bodies)
        Reader(document).read_body(section, body.from, body.to);
}

void IniDocument::read_all_bodies() const
{
    for (std::size_t b = 0; b < m_bodies.size() && m_unread > 0; ++b) {
        if (m_bodies[b].section != none)
            read_bodies(m_bodies[b].section);
    }
}

std::size_t IniDocument::key_slot(std::uint32_t section, std::string_view name, std::uint32_t hash) const
{
    read_bodies(section);
    index_keys(section);
    return probe(m_slots, hash, [&](std::uint32_t slot) {
        // A section's slot names no key: its tag is checked before a key is looked at.
        if (!may_hold(slot, hash, 0))
            return false;
        auto const& key = m_keys[(slot & entry_mask) - 1];
        return key.section == section && same_name(text_at(key.name), name);
    });
}

std::uint32_t IniDocument::find_key(std::uint32_t section, std::string_view name, std::uint32_t hash) const
{
    return entry_of(m_slots[key_slot(section, name, hash)]);
}

std::uint32_t IniDocument::section_index(std::string_view name) const { return find_section(name, section_hash(name)); }

// At most three slots in four are taken, which keeps the probes short. The
// hashes are found again from the names: the table grows once for a
// section's keys put in it together, or while keys are added one by one.
void IniDocument::make_room_in_index(std::size_t more) const
{
    if (4 * (m_entries + more) <= 3 * m_slots.size())
        return;
    std::size_t size = std::max<std::size_t>(16, 2 * m_slots.size());
    while (4 * (m_entries + more) > 3 * size)
        size *= 2;
    std::vector<std::uint32_t> old(size);
    old.swap(m_slots);
    for (std::uint32_t slot : old) {
        if (!slot)
            continue;
        std::uint32_t const entry = (slot & entry_mask) - 1;
        std::uint32_t const hash = (slot & section_flag) ? section_hash(text(m_sections[entry].name))
                                                         : key_hash(m_keys[entry].section, text_at(m_keys[entry].name));
        m_slots[first_empty(m_slots, hash)] = slot;
    }
}

const IniDocument::Run* IniDocument::run_from(std::uint32_t key) const
{
    auto const found = std::lower_bound(m_runs.begin(), m_runs.end(), key, [](const Run& run, std::uint32_t k) { return run.first_key < k; });
    return found != m_runs.end() && found->first_key == key ? &*found : nullptr;
}

// The lines after a run's first key become keys at the end of the array, one
// after another, and a run of their own, the last of all.
void IniDocument::make_waiting_keys(std::uint32_t section) const
{
    if (m_runs_waiting == 0)
        return;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        if (!m_runs[r].waiting || m_keys[m_runs[r].first_key].section != section)
            continue;
        auto const first = m_runs[r].first_key;
        auto const lines = m_runs[r].waiting;
        auto const end = m_runs[r].text.at + m_runs[r].text.size;
        auto const after = m_keys[first].next;
        auto const base = static_cast<std::uint32_t>(m_keys.size());
        // The first key's value ends with a NUL; the next line starts after it.
        auto position = m_keys[first].value + static_cast<std::uint32_t>(text_at(m_keys[first].value).size()) + 1;
        m_keys.reserve(m_keys.size() + lines);
        for (std::uint32_t line = 0; line < lines; ++line) {
            Key key;
            key.name = position;
            key.value = position + static_cast<std::uint32_t>(text_at(position).size()) + 1;
            key.section = section;
            key.next = line + 1 < lines ? base + line + 1 : after;
            position = key.value + static_cast<std::uint32_t>(text_at(key.value).size()) + 1;
            m_keys.push_back(key);
        }
        m_keys[first].next = base;
        if (m_sections[section].last_key == first)
            m_sections[section].last_key = base + lines - 1;
        auto const split = m_keys[base].name;
        m_runs[r].waiting = 0;
        m_runs[r].text.size = split - m_runs[r].text.at;
        m_runs[r].last_name = m_keys[first].name;
        m_runs.push_back({ base, base + lines - 1, { split, end - split }, 0, m_keys[base + lines - 1].name });
        --m_runs_waiting;
    }
}

void IniDocument::index_all() const
{
    read_all_bodies();
    for (std::uint32_t section = 0; section < m_sections.size() && m_keys_waiting > 0; ++section)
        index_keys(section);
}

void IniDocument::index_keys(std::uint32_t section) const
{
    if (m_keys_waiting == 0 || m_key_index[section] == KeyIndex::Built)
        return;
    make_waiting_keys(section);
    m_key_index[section] = KeyIndex::Built;
    --m_keys_waiting;
    std::size_t count = 0;
    for (auto key = m_sections[section].first_key; key != none; key = m_keys[key].next)
        ++count;
    make_room_in_index(count);
    // Keys that ascend are all new: each takes the first empty slot.
    for (auto key = m_sections[section].first_key; key != none; key = m_keys[key].next) {
        auto const hash = key_hash(section, text_at(m_keys[key].name));
        m_slots[first_empty(m_slots, hash)] = slot_value(key, false, hash);
        ++m_entries;
    }
}

// `slot` is the empty one the lookup ended on, which stays good unless the index grows.
void IniDocument::put_in_index(std::uint32_t entry, bool is_section, std::uint32_t hash, std::size_t slot)
{
    assert(entry + 1 < entry_mask);
    if (4 * (m_entries + 1) > 3 * m_slots.size()) {
        make_room_in_index();
        slot = first_empty(m_slots, hash);
    }
    m_slots[slot] = slot_value(entry, is_section, hash);
    ++m_entries;
}

std::uint32_t IniDocument::add_section(Span name, std::uint32_t hash)
{
    auto const index = static_cast<std::uint32_t>(m_sections.size());
    m_sections.push_back({ name, none, none, none });
    m_key_index.push_back(KeyIndex::Waits);
    m_bodies_unread.push_back(0);
    ++m_keys_waiting;
    put_in_index(index, true, hash, first_empty(m_slots, hash));
    return index;
}

std::uint32_t IniDocument::add_key(std::uint32_t section, std::uint32_t name, std::uint32_t hash, std::size_t slot)
{
    auto const index = link_key(section, name);
    put_in_index(index, false, hash, slot);
    return index;
}

std::uint32_t IniDocument::link_key(std::uint32_t section, std::uint32_t name)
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
    return text_at(m_keys[found].value);
}

IniDocument::Span IniDocument::stored_name(std::string_view name)
{
    assert(m_store.size() + name.size() < in_store);
    Span const span { static_cast<std::uint32_t>(m_store.size()) | in_store, static_cast<std::uint32_t>(name.size()) };
    m_store.append(name);
    m_store += '\0';
    return span;
}

std::uint32_t IniDocument::stored_value(std::string_view value, std::size_t room)
{
    assert(m_store.size() + room + 5 < in_store);
    auto const header = static_cast<std::uint32_t>(room);
    m_store.append(reinterpret_cast<const char*>(&header), sizeof header);
    auto const position = static_cast<std::uint32_t>(m_store.size()) | in_store;
    m_store.append(value);
    m_store.append(room + 1 - value.size(), '\0');
    return position;
}

std::size_t IniDocument::room(std::uint32_t value) const
{
    if (!(value & in_store))
        return text_at(value).size();
    std::uint32_t header;
    std::memcpy(&header, at(value) - sizeof header, sizeof header);
    return header;
}

// Names and values still held, moved together when most of the store is no longer held.
void IniDocument::compact_store()
{
    std::string store;
    store.reserve(m_store.size() - m_unused);
    auto const move = [&](std::uint32_t& position, std::size_t before, std::size_t size) {
        if (!(position & in_store))
            return;
        store.append(m_store, (position & ~in_store) - before, before + size);
        position = static_cast<std::uint32_t>(store.size() - size) | in_store;
    };
    for (auto& section : m_sections)
        move(section.name.at, 0, section.name.size + 1);
    for (auto& key : m_keys) {
        move(key.name, 0, text_at(key.name).size() + 1);
        if (key.value & in_store)
            move(key.value, 4, room(key.value) + 1);
    }
    m_store = std::move(store);
    m_unused = 0;
}

void IniDocument::leave_run(std::uint32_t key)
{
    make_waiting_keys(m_keys[key].section);
    auto const after = std::upper_bound(m_runs.begin(), m_runs.end(), key, [](std::uint32_t k, const Run& run) { return k < run.first_key; });
    if (after == m_runs.begin() || std::prev(after)->last_key < key)
        return;
    auto const run = *std::prev(after);
    auto at = m_runs.erase(std::prev(after));
    auto const end = run.text.at + run.text.size;
    if (key < run.last_key) {
        auto const next = m_keys[key + 1].name;
        at = m_runs.insert(at, { key + 1, run.last_key, { next, end - next }, 0, run.last_name });
    }
    if (run.first_key < key) {
        auto const name = m_keys[key].name;
        m_runs.insert(at, { run.first_key, key - 1, { run.text.at, name - run.text.at }, 0, m_keys[key - 1].name });
    }
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    value = value.substr(0, value.find('\0'));
    auto const section_name_hash = section_hash(section);
    auto in = find_section(section, section_name_hash);
    if (in == none)
        in = add_section(stored_name(section), section_name_hash);
    auto const hash = key_hash(in, key);
    auto const slot = key_slot(in, key, hash);
    bool const added = !m_slots[slot];
    auto const found = added ? add_key(in, stored_name(key).at, hash, slot) : (m_slots[slot] & entry_mask) - 1;
    if (!added && !(m_keys[found].value & in_store))
        leave_run(found);
    auto& entry = m_keys[found];
    auto const held = added ? 0 : room(entry.value);
    if (!added && value.size() <= held) {
        char* const to = at(entry.value);
        std::memmove(to, value.data(), value.size());
        to[value.size()] = '\0';
        return;
    }
    if (!added && (entry.value & in_store))
        m_unused += 4 + held + 1;
    // Room for a value that grows a little at a time, as counts do.
    entry.value = stored_value(value, value.size() + 8);
    if (m_unused > 4096 && 2 * m_unused > m_store.size())
        compact_store();
}

}

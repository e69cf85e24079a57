#include "state/ini_text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// SimpleIni keeps the file's leading comment in a private member and has no
// getter for it. An explicit instantiation may name a private member, so this
// one hands out a pointer to it.
using CommentMember = const char* CSimpleIniA::*;
CommentMember file_comment_member();
template<CommentMember Member>
struct FileCommentAccess {
    friend CommentMember file_comment_member() { return Member; }
};
template struct FileCommentAccess<&CSimpleIniA::m_pFileComment>;

using Entry = CSimpleIniA::Entry;

void append(std::string& out, const char* text) { out.append(text, std::strlen(text)); }

// Each line of a comment, and the empty one after a final '\n', ends with "\n".
void append_lines(std::string& out, const char* text)
{
    if (!*text)
        return;
    for (;;) {
        const char* end = std::strchr(text, '\n');
        if (!end) {
            append(out, text);
            out += '\n';
            return;
        }
        out.append(text, end);
        out += '\n';
        text = end + 1;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool loaded_earlier(const Entry& a, const Entry& b) { return Entry::LoadOrder()(a, b); }

using KeyEntry = CSimpleIniA::TKeyVal::value_type;

// A section's keys in the order they were loaded or added. That order is
// unique to each key and nearly consecutive within a section, so placing each
// key at its order is much faster than sorting them.
void put_in_load_order(std::vector<const KeyEntry*>& keys, std::vector<const KeyEntry*>& slots)
{
    if (keys.empty())
        return;
    auto const by_order = [](const KeyEntry* a, const KeyEntry* b) { return a->first.nOrder < b->first.nOrder; };
    auto const [low, high] = std::minmax_element(keys.begin(), keys.end(), by_order);
    int const first = (*low)->first.nOrder;
    size_t const range = static_cast<size_t>((*high)->first.nOrder) - static_cast<size_t>(first) + 1;
    if (range <= 4 * keys.size() + 64) {
        slots.assign(range, nullptr);
        bool placed = true;
        for (auto const* key : keys) {
            auto& slot = slots[static_cast<size_t>(key->first.nOrder - first)];
            placed = placed && !slot;
            slot = key;
        }
        if (placed) {
            keys.clear();
            for (auto const* key : slots) {
                if (key)
                    keys.push_back(key);
            }
            return;
        }
    }
    std::sort(keys.begin(), keys.end(), [](const KeyEntry* a, const KeyEntry* b) {
        return a->first.nOrder != b->first.nOrder ? a->first.nOrder < b->first.nOrder : Entry::KeyOrder()(a->first.pItem, b->first.pItem);
    });
}

// Keys and values are a few bytes long: copies of a fixed size, which compile
// to plain loads and stores, cost less than a call, above all in WebAssembly.
char* put(char* at, const char* text, size_t size)
{
    if (size >= 8 && size <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + size - 8, 8);
        std::memcpy(at, &head, 8);
        std::memcpy(at + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + size - 4, &tail, 4);
    } else if (size < 4) {
        if (size > 0)
            at[0] = text[0];
        if (size > 1)
            at[1] = text[1];
        if (size > 2)
            at[2] = text[2];
    } else {
        std::memcpy(at, text, size);
    }
    return at + size;
}

}

// A value measured once. Quotes keep the blanks that start or end it, as long
// as it is one line. A value in quotes of its own gets one more pair: the
// reader takes one pair off, so it then reads back as it was.
IniOrder::Value IniOrder::measured(const char* value)
{
    size_t one_line = 0;
    while (value[one_line] && value[one_line] != '\n' && value[one_line] != '\r')
        ++one_line;
    size_t const size = value[one_line] ? one_line + std::strlen(value + one_line) : one_line;
    bool const one_line_only = !value[one_line];
    bool const in_own_quotes = size >= 2 && value[0] == '"' && value[size - 1] == '"';
    bool const quoted = size > 0 && (is_blank(value[0]) || (one_line_only && is_blank(value[size - 1])) || in_own_quotes);
    return { value, size, quoted };
}

void IniOrder::build(const CSimpleIniA& ini)
{
    CSimpleIniA::TNamesDepend section_list;
    ini.GetAllSections(section_list);
    std::vector<Entry> sections(section_list.begin(), section_list.end());
    std::sort(sections.begin(), sections.end(), loaded_earlier);
    // Keys that stand before any section are written first.
    auto nameless = std::find_if(sections.begin(), sections.end(), [](const Entry& s) { return !*s.pItem; });
    if (nameless != sections.end())
        std::rotate(sections.begin(), nameless, nameless + 1);

    m_sections.clear();
    std::vector<const KeyEntry*> keys;
    std::vector<const KeyEntry*> slots;
    for (auto const& section : sections) {
        auto const* entries = ini.GetSection(section.pItem);
        keys.clear();
        for (auto const& entry : *entries)
            keys.push_back(&entry);
        put_in_load_order(keys, slots);
        auto& built = m_sections.emplace_back(Section { entries, section.pItem, section.pComment, std::strlen(section.pItem), {} });
        built.keys.reserve(keys.size());
        for (auto const* key : keys)
            built.keys.push_back({ key, std::strlen(key->first.pItem) });
    }
    m_built = true;
}

void IniOrder::added(const CSimpleIniA& ini, const char* section, const char* key)
{
    if (!m_built)
        return;
    auto const* entries = ini.GetSection(section);
    auto const in_section = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& s) { return s.entries == entries; });
    auto const entry = entries ? entries->find(Entry(key)) : CSimpleIniA::TKeyVal::const_iterator {};
    if (in_section == m_sections.end() || entry == entries->end()) {
        forget();
        return;
    }
    auto& keys = in_section->keys;
    // The newest key has the highest load order there is; anything else is found afresh.
    if (!keys.empty() && keys.back().entry->first.nOrder >= entry->first.nOrder) {
        forget();
        return;
    }
    keys.push_back({ &*entry, std::strlen(entry->first.pItem) });
}

bool IniOrder::matches(const CSimpleIniA& ini) const
{
    if (!m_built)
        return false;
    IniOrder now;
    now.build(ini);
    return now.m_sections == m_sections;
}

void append_ini_text(const CSimpleIniA& ini, IniOrder& order, std::string& out)
{
    assert(ini.IsUnicode() && ini.UsingQuotes() && !ini.UsingSpaces() && !ini.IsMultiKey() && !ini.IsMultiLine()
        && !ini.GetAllowKeyOnly());
    if (!order.m_built)
        order.build(ini);

    // Written through a pointer into room made ahead: as much as the last text took, more when needed.
    size_t const start = out.size();
    out.resize(start + order.m_text_size + 256);
    char* at = out.data() + start;
    char* end = out.data() + out.size();
    auto const room = [&](size_t needed) {
        if (static_cast<size_t>(end - at) >= needed)
            return;
        size_t const written = static_cast<size_t>(at - out.data());
        out.resize(std::max(2 * out.size(), written + needed));
        at = out.data() + written;
        end = out.data() + out.size();
    };
    auto const text = [&](const char* piece, size_t size) {
        room(size);
        at = put(at, piece, size);
    };
    // Comments are rare: written by append_lines(), then the room is made again.
    auto const comment_lines = [&](const char* comment) {
        out.resize(static_cast<size_t>(at - out.data()));
        append_lines(out, comment);
        size_t const written = out.size();
        out.resize(written + order.m_text_size + 256);
        at = out.data() + written;
        end = out.data() + out.size();
    };

    bool need_blank_lines = false;
    if (const char* comment = ini.*file_comment_member()) {
        comment_lines(comment);
        need_blank_lines = true;
    }
    for (auto const& section : order.m_sections) {
        if (section.comment) {
            if (need_blank_lines)
                text("\n\n", 2);
            comment_lines(section.comment);
            need_blank_lines = false;
        }
        if (need_blank_lines)
            text("\n\n", 2);
        if (section.name_size) {
            text("[", 1);
            text(section.name, section.name_size);
            text("]\n", 2);
        }
        need_blank_lines = true;

        for (auto const& key : section.keys) {
            if (const char* comment = key.entry->first.pComment) {
                text("\n", 1);
                comment_lines(comment);
            }
            auto const value = IniOrder::measured(key.entry->second);
            room(key.key_size + value.size + 4);
            at = put(at, key.entry->first.pItem, key.key_size);
            *at++ = '=';
            if (value.quoted)
                *at++ = '"';
            at = put(at, value.text, value.size);
            if (value.quoted)
                *at++ = '"';
            *at++ = '\n';
        }
    }
    size_t const written = static_cast<size_t>(at - out.data());
    order.m_text_size = written - start;
    out.resize(written);
}

void append_ini_text(const CSimpleIniA& ini, std::string& out)
{
    IniOrder order;
    append_ini_text(ini, order, out);
}

}

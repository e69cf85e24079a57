#include "state/ini_text.h"

#include <algorithm>
#include <cassert>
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

// One key's line, its text measured once.
struct Line {
    int order;
    const char* key;
    const char* value;
    const char* comment;
    size_t key_size;
    size_t value_size;
    bool quoted;
};

Line line_of(const CSimpleIniA::TKeyVal::value_type& entry)
{
    const char* value = entry.second;
    // Quotes keep the blanks that start or end a value, as long as it is one line.
    size_t const one_line = std::strcspn(value, "\r\n");
    size_t const size = value[one_line] ? one_line + std::strlen(value + one_line) : one_line;
    bool const quoted = size > 0 && (is_blank(value[0]) || (!value[one_line] && is_blank(value[size - 1])));
    return { entry.first.nOrder, entry.first.pItem, value, entry.first.pComment, std::strlen(entry.first.pItem), size, quoted };
}

// A section's lines in the order their keys were loaded or added. That order
// is unique to each key and nearly consecutive within a section, so placing
// each line at its order is much faster than sorting them.
void put_in_load_order(std::vector<Line>& lines, std::vector<const Line*>& slots, std::vector<const Line*>& ordered)
{
    ordered.clear();
    if (lines.empty())
        return;
    auto const [low, high] = std::minmax_element(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.order < b.order; });
    size_t const range = static_cast<size_t>(high->order) - static_cast<size_t>(low->order) + 1;
    if (range <= 4 * lines.size() + 64) {
        slots.assign(range, nullptr);
        bool placed = true;
        for (auto const& line : lines) {
            auto& slot = slots[static_cast<size_t>(line.order - low->order)];
            placed = placed && !slot;
            slot = &line;
        }
        if (placed) {
            for (auto const* line : slots) {
                if (line)
                    ordered.push_back(line);
            }
            return;
        }
    }
    for (auto const& line : lines)
        ordered.push_back(&line);
    std::sort(ordered.begin(), ordered.end(), [](const Line* a, const Line* b) {
        return a->order != b->order ? a->order < b->order : Entry::KeyOrder()(a->key, b->key);
    });
}

char* put(char* at, const char* text, size_t size) { return std::copy(text, text + size, at); }

void append_lines_of(std::string& out, const std::vector<const Line*>& ordered)
{
    size_t size = 0;
    for (auto const* line : ordered)
        size += line->key_size + line->value_size + (line->quoted ? 4 : 2);
    size_t const start = out.size();
    out.resize(start + size);
    char* at = out.data() + start;
    for (auto const* line : ordered) {
        if (line->comment) {
            // Rare: written as it comes, then the rest goes on after it.
            out.resize(static_cast<size_t>(at - out.data()));
            out += '\n';
            append_lines(out, line->comment);
            size_t const written = out.size();
            out.resize(written + size);
            at = out.data() + written;
        }
        at = put(at, line->key, line->key_size);
        *at++ = '=';
        if (line->quoted)
            *at++ = '"';
        at = put(at, line->value, line->value_size);
        if (line->quoted)
            *at++ = '"';
        *at++ = '\n';
        size -= line->key_size + line->value_size + (line->quoted ? 4 : 2);
    }
    out.resize(static_cast<size_t>(at - out.data()));
}

}

void append_ini_text(const CSimpleIniA& ini, std::string& out)
{
    assert(ini.IsUnicode() && ini.UsingQuotes() && !ini.UsingSpaces() && !ini.IsMultiKey() && !ini.IsMultiLine()
        && !ini.GetAllowKeyOnly());

    CSimpleIniA::TNamesDepend section_list;
    ini.GetAllSections(section_list);
    std::vector<Entry> sections(section_list.begin(), section_list.end());
    std::sort(sections.begin(), sections.end(), loaded_earlier);
    // Keys that stand before any section are written first.
    auto nameless = std::find_if(sections.begin(), sections.end(), [](const Entry& s) { return !*s.pItem; });
    if (nameless != sections.end())
        std::rotate(sections.begin(), nameless, nameless + 1);

    bool need_blank_lines = false;
    if (const char* comment = ini.*file_comment_member()) {
        append_lines(out, comment);
        need_blank_lines = true;
    }

    std::vector<Line> lines;
    std::vector<const Line*> slots;
    std::vector<const Line*> ordered;
    for (auto const& section : sections) {
        if (section.pComment) {
            if (need_blank_lines)
                out += "\n\n";
            append_lines(out, section.pComment);
            need_blank_lines = false;
        }
        if (need_blank_lines)
            out += "\n\n";
        if (*section.pItem) {
            out += '[';
            append(out, section.pItem);
            out += "]\n";
        }
        lines.clear();
        for (auto const& entry : *ini.GetSection(section.pItem))
            lines.push_back(line_of(entry));
        put_in_load_order(lines, slots, ordered);
        append_lines_of(out, ordered);
        need_blank_lines = true;
    }
}

}

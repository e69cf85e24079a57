#include "state/ini_text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korvane {

namespace {

void append(std::string& out, std::string_view text) { out.append(text); }

// Each line of a comment, and the empty one after a final '\n', ends with "\n".
void append_lines(std::string& out, std::string_view text)
{
    if (text.empty())
        return;
    for (;;) {
        auto const end = text.find('\n');
        if (end == std::string_view::npos) {
            append(out, text);
            out += '\n';
            return;
        }
        out.append(text.substr(0, end));
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

// A run of plain lines as the reader cut them: the NUL after each name was
// its '=', the one after each value its line end. Eight bytes at a time.
char* put_run(char* at, std::string_view run)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    char ends[2] = { '=', '\n' };
    int next = 0;
    const char* from = run.data();
    std::size_t left = run.size();
    for (; left >= 8; left -= 8, from += 8, at += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        std::uint64_t const nonzero = ((word & (0x7F * ones)) + 0x7F * ones) | word;
        for (std::uint64_t nul = ~nonzero & (0x80 * ones); nul; nul &= nul - 1) {
            word |= std::uint64_t { static_cast<unsigned char>(ends[next]) } << (__builtin_ctzll(nul) - 7);
            next ^= 1;
        }
        std::memcpy(at, &word, 8);
    }
    for (; left > 0; --left, ++from, ++at) {
        *at = *from;
        if (!*at) {
            *at = ends[next];
            next ^= 1;
        }
    }
    return at;
}

struct Value {
    std::string_view text;
    bool quoted;
};

// Quotes keep the blanks that start or end a value, as long as it is one
// line. A value in quotes of its own gets one more pair: the reader takes one
// pair off, so it then reads back as it was.
Value measured(std::string_view value, bool may_hold_line_ends)
{
    bool one_line_only = true;
    if (may_hold_line_ends) {
        for (char c : value)
            one_line_only = one_line_only && c != '\n' && c != '\r';
    }
    std::size_t const size = value.size();
    bool const in_own_quotes = size >= 2 && value.front() == '"' && value.back() == '"';
    bool const quoted = size > 0 && (is_blank(value.front()) || (one_line_only && is_blank(value.back())) || in_own_quotes);
    return { value, quoted };
}

}

void append_ini_text(const IniDocument& document, std::string& out)
{
    // Written through a pointer into room made ahead, more when needed.
    std::size_t const start = out.size();
    std::size_t const ahead = document.store_size() + 256;
    out.resize(start + document.text_size() + ahead);
    char* at = out.data() + start;
    char* end = out.data() + out.size();
    auto const room = [&](std::size_t needed) {
        if (static_cast<std::size_t>(end - at) >= needed)
            return;
        std::size_t const written = static_cast<std::size_t>(at - out.data());
        out.resize(std::max(2 * out.size(), written + needed));
        at = out.data() + written;
        end = out.data() + out.size();
    };
    auto const text = [&](std::string_view piece) {
        room(piece.size());
        at = put(at, piece.data(), piece.size());
    };
    // Comments are rare: written by append_lines(), then the room is made again.
    auto const comment_lines = [&](std::string_view comment) {
        out.resize(static_cast<std::size_t>(at - out.data()));
        append_lines(out, comment);
        std::size_t const written = out.size();
        out.resize(written + ahead);
        at = out.data() + written;
        end = out.data() + out.size();
    };

    bool need_blank_lines = false;
    if (auto const comment = document.file_comment()) {
        comment_lines(*comment);
        need_blank_lines = true;
    }
    auto const& sections = document.sections();
    auto const& keys = document.keys();
    auto const write_section = [&](const IniDocument::Section& section) {
        if (auto const comment = document.comment(section.comment)) {
            if (need_blank_lines)
                text("\n\n");
            comment_lines(*comment);
            need_blank_lines = false;
        }
        if (need_blank_lines)
            text("\n\n");
        if (section.name.size) {
            text("[");
            text(document.text(section.name));
            text("]\n");
        }
        need_blank_lines = true;

        for (auto index = section.first_key; index != IniDocument::none; index = keys[index].next) {
            if (auto const comment = document.key_comment(index)) {
                text("\n");
                comment_lines(*comment);
            }
            if (auto const run = document.run_from(index)) {
                auto const piece = document.text(run->text);
                room(piece.size());
                at = put_run(at, piece);
                index = run->last_key;
                continue;
            }
            auto const& key = keys[index];
            auto const name = document.name(key);
            auto const value = measured(document.value(key), IniDocument::set_since_read(key));
            room(name.size() + value.text.size() + 4);
            at = put(at, name.data(), name.size());
            *at++ = '=';
            if (value.quoted)
                *at++ = '"';
            at = put(at, value.text.data(), value.text.size());
            if (value.quoted)
                *at++ = '"';
            *at++ = '\n';
        }
    };
    // Keys that stand before any section are written first.
    auto const nameless = document.section_index("");
    if (nameless != IniDocument::none)
        write_section(sections[nameless]);
    for (std::uint32_t index = 0; index < sections.size(); ++index) {
        if (index != nameless)
            write_section(sections[index]);
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

}

/*
 * Escapes and unescapes text by looking characters up in two strings matched by position. The
 * strings must be equally long, and `from` must include the backslash if text holding one is to be
 * read back unchanged.
 */
#include "backends/text_forms/escaped_text.h"

#include <cstdio>

namespace korvane {

void append_escaped(std::string& out, std::string_view text, const EscapeRules& rules)
{
    for (char c : text) {
        if (size_t const at = rules.from.find(c); at != std::string_view::npos) {
            out += '\\';
            out += rules.to[at];
        } else if (static_cast<unsigned char>(c) < 0x20 && rules.other_controls == EscapeRules::OtherControls::AsUnicode) {
            char code[8];
            // Six characters and the ending null fit in the eight bytes.
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
}

std::optional<std::string> unescaped(std::string_view text, const EscapeRules& rules)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps past the backslash first; one at the very end of the text has no letter and fails
        // too.
        size_t const at = ++i < text.size() ? rules.to.find(text[i]) : std::string_view::npos;
        if (at == std::string_view::npos)
            return std::nullopt;
        out += rules.from[at];
    }
    return out;
}

}

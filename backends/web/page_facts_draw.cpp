/*
 * Renders the declarations in draw_format as JavaScript source, so that the page decodes by the
 * same layout the encoder writes. add_command works out the byte offsets of one command and files
 * its description under its kind; draw_format_js joins these with the version and the alignment
 * names, and adds the function that freezes the whole.
 */
#include "backends/web/page_facts_draw.h"

#include "backends/stand_ins/graph_json.h"
#include "backends/web/draw_format.h"

#include <vector>

namespace korvane {

namespace {

using draw_format::Type;

std::string quoted(std::string_view text)
{
    std::string out;
    append_json_string(out, text);
    return out;
}

// The names the page's decoder knows the types by.
std::string_view type_name(Type type)
{
    switch (type) {
    case Type::U8: return "u8";
    case Type::U16: return "u16";
    case Type::U32: return "u32";
    case Type::I32: return "i32";
    case Type::F64: return "f64";
    case Type::Flag: break;
    }
    return "flag";
}

// The offset is counted from the command's kind byte, not from the start of the draw list.
std::string field(const draw_format::Field& field, std::size_t at)
{
    return "{ name: " + quoted(field.name) + ", type: " + quoted(type_name(field.type)) + ", at: " + std::to_string(at) + " }";
}

template<std::size_t Fields>
void add_command(std::vector<std::string>& by_kind, const draw_format::Command<Fields>& command)
{
    std::string fields;
    // Byte 0 is the kind, so fields start at 1. For image, frame is at 1, x at 5, y at 13, the
    // words' length at 21, and the words themselves start at 23.
    std::size_t at = 1;
    for (auto const& f : command.fields) {
        fields += (fields.empty() ? "" : ", ") + field(f, at);
        at += draw_format::size_of(f.type);
    }
    auto const kind = static_cast<std::size_t>(command.kind);
    // The index must equal the kind's byte whatever the order of the calls, so a kind not yet
    // added holds null.
    if (by_kind.size() <= kind)
        by_kind.resize(kind + 1, "null");
    by_kind[kind] = "{ name: " + quoted(command.name) + ", fields: [" + fields + "], words: " + field(command.words, at)
        + ", start: " + std::to_string(at + draw_format::size_of(command.words.type)) + " }";
}

}

std::string draw_format_js()
{
    std::vector<std::string> by_kind;
    add_command(by_kind, draw_format::text);
    add_command(by_kind, draw_format::image);
    add_command(by_kind, draw_format::target);
    // The order is kept as declared, because align_code writes a place in this array: 0 is center,
    // 1 is left.
    std::string aligns;
    for (auto const& [align, name] : draw_format::aligns)
        aligns += (aligns.empty() ? "" : ", ") + quoted(name);
    std::string out = "// The draw list's layout (draw_format.h), its commands by their kind's byte.\n"
                      "export const drawFormat = frozen({\n    version: " + std::to_string(draw_format::version) + ",\n    aligns: ["
        + aligns + "],\n    commands: [\n";
    for (auto const& command : by_kind)
        out += "        " + command + ",\n";
    // The module calls frozen above its definition, which works because JavaScript hoists function
    // declarations. The null test is needed as typeof null is also 'object', and Object.values
    // would throw on it.
    return out + "    ],\n});\n"
                 "function frozen(value) {\n"
                 "    for (const part of Object.values(value))\n"
                 "        if (typeof part === 'object' && part !== null)\n"
                 "            frozen(part);\n"
                 "    return Object.freeze(value);\n"
                 "}\n";
}

}

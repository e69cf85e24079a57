#include "backends/web/draw_encoding.h"

#include <bit>
#include <cstring>

namespace korvane {

namespace {

template<typename T>
void put(std::vector<std::uint8_t>& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void put_bytes(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

}

void encode_draw_list(const DrawList& list, std::vector<std::uint8_t>& out)
{
    static_assert(std::endian::native == std::endian::little, "the page reads the draw list little-endian");
    out.clear();
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            std::string_view const text = list.text(command);
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(command.font));
            out.push_back(command.align == Align::Center ? 0 : 1);
            out.push_back(command.colour.r);
            out.push_back(command.colour.g);
            out.push_back(command.colour.b);
            put(out, command.x);
            put(out, command.y);
            put(out, static_cast<std::uint32_t>(text.size()));
            put_bytes(out, text);
        } else {
            out.push_back(1);
            put(out, static_cast<std::int32_t>(command.frame));
            put(out, command.x);
            put(out, command.y);
            std::string_view const name = command.image.text();
            put(out, static_cast<std::uint16_t>(name.size()));
            put_bytes(out, name);
        }
    }
}

}

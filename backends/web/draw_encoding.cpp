#include "backends/web/draw_encoding.h"

#include "backends/web/draw_format.h"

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
    out.push_back(draw_format::version);
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            std::string_view const text = list.text(command);
            out.push_back(static_cast<std::uint8_t>(draw_format::Kind::Text));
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
            out.push_back(static_cast<std::uint8_t>(draw_format::Kind::Image));
            put(out, static_cast<std::int32_t>(command.frame));
            put(out, command.x);
            put(out, command.y);
            std::string_view const name = command.image.text();
            put(out, static_cast<std::uint16_t>(name.size()));
            put_bytes(out, name);
        }
    }
    for (auto const& target : list.targets()) {
        out.push_back(static_cast<std::uint8_t>(draw_format::Kind::Target));
        for (double bound : { target.band.top, target.band.bottom, target.band.left, target.band.right })
            put(out, bound);
        out.push_back(target.band.top_bound == Band::Top::Inside ? 1 : 0);
        out.push_back(target.lock == TargetLock::Held ? 1 : 0);
        put(out, target.x);
        put(out, target.y);
        bool const captioned = !target.caption.empty();
        out.push_back(captioned ? 1 : 0);
        std::string_view const label = captioned ? target.caption.text() : target.image.text();
        put(out, static_cast<std::uint16_t>(label.size()));
        put_bytes(out, label);
    }
}

}

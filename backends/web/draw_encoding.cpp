#include "backends/web/draw_encoding.h"

#include "backends/web/draw_format.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace korvane {

namespace {

template<typename T>
void put(std::vector<std::uint8_t>& out, T value)
{
    if constexpr (std::is_same_v<T, bool>) {
        out.push_back(value ? 1 : 0);
    } else {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
}

// One command as its format declares it: a value of each field's own type, in order, so that a
// command written otherwise than declared does not build.
template<auto const& command, typename... Values>
void put_command(std::vector<std::uint8_t>& out, std::string_view words, Values... values)
{
    static_assert(sizeof...(Values) == command.fields.size(), "a value for each field");
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_assert((std::is_same_v<Values, draw_format::wire_t<command.fields[I].type>> && ...), "each value of its field's type");
    }(std::index_sequence_for<Values...> {});
    out.push_back(static_cast<std::uint8_t>(command.kind));
    (put(out, values), ...);
    put(out, static_cast<draw_format::wire_t<command.words.type>>(words.size()));
    out.insert(out.end(), words.begin(), words.end());
}

}

void encode_draw_list(const DrawList& list, std::vector<std::uint8_t>& out)
{
    static_assert(std::endian::native == std::endian::little, "the page reads the draw list little-endian");
    out.clear();
    out.push_back(draw_format::version);
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            put_command<draw_format::text>(out, list.text(command), static_cast<std::uint8_t>(command.font),
                draw_format::align_code(command.align), command.colour.r, command.colour.g, command.colour.b, command.x, command.y);
        } else {
            put_command<draw_format::image>(out, command.image.text(), static_cast<std::int32_t>(command.frame), command.x, command.y);
        }
    }
    for (auto const& target : list.targets()) {
        bool const captioned = !target.caption.empty();
        auto const& band = target.band;
        put_command<draw_format::target>(out, captioned ? target.caption.text() : target.image.text(), band.top, band.bottom, band.left,
            band.right, band.top_bound == Band::Top::Inside, target.lock == TargetLock::Held, target.x, target.y, captioned);
    }
}

}
